#pragma once

#include <QImage>
#include <QWidget>

// picSeirikenPrev: a white picture area with a persistent picture. What is drawn into the picture
// stays until it is cleared, whatever covers the window meanwhile. A right-button press raises
// contextRequested at the pointer.
namespace control_panel {

class PreviewPicture : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget *parent = nullptr);

    QImage &picture() { return m_picture; }
    const QImage &picture() const { return m_picture; }

    // Clears the picture to the background colour.
    void Cls();
    // Shows what has been drawn into the picture.
    void Refresh();
    // The area and its picture take the new size; what was drawn keeps its place.
    void setPictureSize(const QSize &size);

    static QColor backColor() { return Qt::white; }

Q_SIGNALS:
    void contextRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    QImage m_picture;
};

} // namespace control_panel
