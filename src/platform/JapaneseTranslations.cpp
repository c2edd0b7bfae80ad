/*
 * Loads Qt's Japanese catalogue into a translator owned by the application, whose object name
 * marks it as already loaded.
 */
#include "platform/JapaneseTranslations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace platform {

bool installJapaneseTranslations(QApplication &app)
{
    const QString name = u"qtbase_ja"_s;
    if (app.findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(name);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left as a child, it would make the next call find it and report success.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
