#pragma once

#include "core/common/BannerTiling.h"

#include <QImage>
#include <QWidget>

namespace kestrova {

// The banner docked along the top of the main window (Picture1): the picture
// as loaded, the repeated middle strip and the closing right part, rebuilt
// for the current width whenever it is painted.
class BannerWidget : public QWidget {
public:
    explicit BannerWidget(QImage picture, QWidget *parent = nullptr);

    // The copies for the current size, in twips.
    BannerLayout currentLayout() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace kestrova
