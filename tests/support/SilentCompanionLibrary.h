#pragma once

#include "platform/CompanionLibrary.h"

#include <functional>

namespace support {

// Answers every companion-library call with "nothing chosen". Tests override the calls they check;
// `unexpected`, when set, is told of every dialog a test did not expect to open.
class SilentCompanionLibrary : public platform::CompanionLibrary {
public:
    std::int32_t Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &) override
    {
        return report("Call_dlg100"), 0;
    }
    void Call_dlg110(QWidget *, std::int32_t, const QString &) override { report("Call_dlg110"); }
    std::int32_t Call_dlg111(QWidget *, platform::DateRecord &) override { return report("Call_dlg111"), 0; }
    QString Zt3FileDlg(QWidget *, std::int32_t, std::span<const QString>, const QString &,
                       const QString &) override
    {
        return report("Zt3FileDlg"), QString();
    }
    QString Zt3FolderDlg(QWidget *, const QString &) override { return report("Zt3FolderDlg"), QString(); }
    std::int32_t Zt3ChooseColor(QWidget *, std::uint32_t &, platform::CustomColours &) override
    {
        return report("Zt3ChooseColor"), 0;
    }
    QString GetOsInfo() override { return osInfo; }

    QString osInfo = QStringLiteral("Linux");
    std::function<void(const char *call)> unexpected;

protected:
    void report(const char *call) const
    {
        if (unexpected)
            unexpected(call);
    }
};

} // namespace support
