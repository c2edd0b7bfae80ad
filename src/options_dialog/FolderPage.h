#pragma once

#include "options_dialog/OptionPage.h"

#include <array>

namespace settings {

// Page "運賃データと放送用データ": the fare-data folder Text2(0) and the announcement folder Text2(1),
// each with its picker Command3(i) and its "open" button Command10(i).
class FolderPage final : public OptionPage {
    Q_OBJECT

public:
    FolderPage(PageHost &host, QWidget *parent);

    void load(const core::Options &options) override;
    void store(core::Options &options) const override;
    std::vector<PathField> pathFields(const core::Options &options) const override;

private:
    void Command3_Click(int index);

    std::array<QLineEdit *, 2> m_text2{};
};

} // namespace settings
