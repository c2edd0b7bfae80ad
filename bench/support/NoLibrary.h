#pragma once

#include "platform/CompanionLibrary.h"

namespace bench {

// The measured paths never open a library dialog; the widgets only need one to be constructed.
class NoLibrary : public platform::CompanionLibrary {
public:
    std::int32_t Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &) override
    {
        return 0;
    }
    void Call_dlg110(QWidget *, std::int32_t, const QString &) override {}
    std::int32_t Call_dlg111(QWidget *, platform::DateRecord &) override { return 0; }
    QString Zt3FileDlg(QWidget *, std::int32_t, std::span<const QString>, const QString &,
                       const QString &) override
    {
        return {};
    }
    QString Zt3FolderDlg(QWidget *, const QString &) override { return {}; }
    std::int32_t Zt3ChooseColor(QWidget *, std::uint32_t &, platform::CustomColours &) override { return 0; }
    QString GetOsInfo() override { return {}; }
};

} // namespace bench
