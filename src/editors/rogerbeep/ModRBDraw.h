#pragma once
// The drawing area of the roger-beep window; the pattern's boxes are the
// sheet's too (report/PatternBoxes).

#include "report/PatternBoxes.h"

#include <QWidget>
#include <functional>

namespace vl {

// A drawing area whose paint event hands the painter, scaled to twips, to its owner.
class PatternPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Called with the painter set to twips of this widget's logical size.
    std::function<void(QPainter &, int widthTwips, int heightTwips)> onPaint;

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace vl
