#pragma once

#include "controls/DesignedNames.h"
#include "core/options/Options.h"

#include <QGroupBox>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace core {
class Messenger;
}
namespace platform {
class CompanionLibrary;
}

namespace settings {

class ColourButton;

// What a page needs of its dialog: the pickers, the check on a chosen path and the plug-in loading.
class PageHost {
public:
    virtual ~PageHost() = default;
    virtual platform::CompanionLibrary &library() = 0;
    virtual core::Messenger &messenger() = 0;
    // The colour picker on the button's colour, with the run's custom colours.
    virtual void GetBtnColor(ColourButton *objBtn) = 0;
    virtual QString GetPathString(const QString &strDefPath) = 0;
    // Says why the path cannot be kept, naming the field; true when it can.
    virtual bool acceptPath(const QString &fieldName, const QString &path) = 0;
    // Hands a folder to the file manager.
    virtual void openFolder(const QString &folder) = 0;
    // Empties the control panel's company list and loads the plug-in: 0 when it is not usable.
    virtual std::int32_t loadPlgin(const QString &strFileName) = 0;
    // Why loadPlgin refused the path, every problem one a line.
    virtual QString plginRefusal(const QString &strFileName) = 0;
    // Why the sound file cannot be played, as far as the sounds played so far tell; empty otherwise.
    virtual QString soundProblem(const QString &path) = 0;
};

// A path field whose text only the settings file's code page can keep: its text box, the name a
// message gives it, and what the options held when it was loaded.
struct PathField {
    QLineEdit *edit;
    QString name;
    QString stored;
};

// One page of the options dialog, Frame1(i): its widgets, loaded from the options when the dialog
// is shown and stored back on "OK". Its enabling rules follow its own widgets.
class OptionPage : public QGroupBox {
    Q_OBJECT

public:
    OptionPage(int index, PageHost &host, QWidget *parent);

    virtual void load(const core::Options &options) = 0;
    virtual void store(core::Options &options) const = 0;
    // The page's path fields, each with what `options` holds for it.
    virtual std::vector<PathField> pathFields(const core::Options &options) const;

protected:
    PageHost &m_host;
};

// Laying out the designed places, in pixels of the container.
namespace layout {

// Creates a control with its designed name at a place in its container.
template <typename W, typename... Args>
W *place(QWidget *parent, const QString &name, const QRect &geometry, Args &&...args)
{
    auto *widget = controls::named(new W(std::forward<Args>(args)..., parent), name);
    widget->setGeometry(geometry);
    return widget;
}

QLabel *wrappedLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text);
// A list laid over the blank of a check box's caption that starts after `before`.
QComboBox *listInBlank(QWidget *parent, const QString &name, const QCheckBox *box, const QString &before,
                       const QString &blank);
// "1" … count, the first selected.
void fillNumbers(QComboBox *combo, int count);
// A path's text box: long enough for any path the settings file can hold.
QLineEdit *pathEdit(QWidget *parent, const QString &name, const QRect &geometry);
// The stacked widget follows the group's selection (on the state change, not the click: an
// assistive tool's "Toggle" selects without clicking).
void showPageOnSelection(QButtonGroup *group, QStackedWidget *pages);
// Selects the button of that id; none for an id without a button.
void setOptionGroup(QButtonGroup *group, int selected);

} // namespace layout

} // namespace settings
