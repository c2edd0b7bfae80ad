#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace settings {

// What the page "整理券プレビュー" shows of the loaded plug-in: its notes (txtPlginComment) and its
// information lines (List1). It is filled whenever a plug-in is loaded, at start-up too, before the
// page exists; the page reads it when built and shows what its signal says from then on.
class PlginInfoModel : public QObject {
    Q_OBJECT

public:
    const QString &notes() const { return m_notes; }
    const QStringList &lines() const { return m_lines; }

    // A loaded plug-in: its lines replace the list; its notes replace the text, unless it has none
    // to give (the text box then keeps what it holds).
    void show(const std::optional<QString> &notes, const QStringList &lines)
    {
        if (notes)
            m_notes = *notes;
        m_lines = lines;
        Q_EMIT changed();
    }

    void clear()
    {
        m_notes.clear();
        m_lines.clear();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    QString m_notes;
    QStringList m_lines;
};

} // namespace settings
