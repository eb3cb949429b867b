#pragma once

#include <QMdiArea>
#include <QSize>
#include <QString>

namespace kestrova {

// The main window's client area.  Its background is the picture file
// stretched to the current size, rebuilt on every resize; without a readable
// file the area keeps its plain ground and nobody is bothered with a message.
class BackgroundMdiArea : public QMdiArea {
public:
    explicit BackgroundMdiArea(QString picturePath, QWidget *parent = nullptr);

    // Size of the picture currently used as background; empty when there is none.
    QSize backgroundPictureSize() const;
    void rebuildBackground();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_picturePath;
    QBrush m_plainGround;
};

} // namespace kestrova
