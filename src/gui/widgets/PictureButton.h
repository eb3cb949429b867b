#pragma once

#include <QAbstractButton>
#include <QImage>

namespace kestrova {

// A button that is a picture: darker while pressed, outlined when it has the
// focus.  Space and Enter press it, as on any focused button.
class PictureButton : public QAbstractButton {
public:
    PictureButton(QImage picture, const QString &accessibleText, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_picture;
};

} // namespace kestrova
