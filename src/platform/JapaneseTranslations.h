#pragma once

class QApplication;

namespace platform {

// Every text of K27 is Japanese, so Qt's own strings (standard buttons, file and colour dialogs) are
// too, whatever the system locale. Loads qtbase_ja once; false when the catalogue is not installed.
bool installJapaneseTranslations(QApplication &app);

} // namespace platform
