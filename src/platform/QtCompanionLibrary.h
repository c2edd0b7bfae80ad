#pragma once

#include "platform/CompanionLibrary.h"
#include "platform/TicketPluginCache.h"
#include "platform/TicketPluginLibrary.h"

namespace platform {

// The companion library on Qt: its dialogs are modal and owned by the given window, Qt's own file
// and colour dialogs are used (in Japanese once installJapaneseTranslations has run), and ticket
// plug-ins are "*.4SP" documents drawn by TicketPainter.
class QtCompanionLibrary final : public CompanionLibrary, public TicketPluginLibrary {
public:
    std::int32_t Call_dlg100(QWidget *owner, std::int16_t keta, std::int16_t &zeroMode, std::int16_t &shift,
                             std::int16_t &fillZero) override;
    void Call_dlg110(QWidget *owner, std::int32_t mode, const QString &text) override;
    std::int32_t Call_dlg111(QWidget *owner, DateRecord &date) override;
    QString Zt3FileDlg(QWidget *owner, std::int32_t flags, std::span<const QString> filter,
                       const QString &initialName, const QString &title) override;
    QString Zt3FolderDlg(QWidget *owner, const QString &prompt) override;
    std::int32_t Zt3ChooseColor(QWidget *owner, std::uint32_t &colour, CustomColours &custom) override;
    QString GetOsInfo() override;

    std::int32_t ZT4_GetPlgInfo(const QString &path, core::plugin::PlgInfo &info) override;
    std::optional<QString> plgComment(const QString &path) override;
    QString plgRefusal(const QString &path) override;
    QStringList plgCompanies(const QString &path) override;
    void ZT4_DrawSeiriken(const QString &path, QPainter &dc, QString &stopName, QString &date,
                          const QString &time, std::int32_t routeNo, std::int16_t ticketNo, std::int16_t stop,
                          std::int16_t company) override;

    const TicketPluginCache &pluginCache() const { return m_plugins; }

private:
    TicketPluginCache m_plugins;
};

} // namespace platform
