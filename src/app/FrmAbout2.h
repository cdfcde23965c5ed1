#pragma once
// About box in English.

#include "app/AboutBox.h"

namespace vl {

class FrmAbout2 : public AboutBox {
    Q_OBJECT
public:
    explicit FrmAbout2(QWidget *parent = nullptr) : AboutBox(QStringLiteral("FrmAbout2"), 1, parent) {}
};

} // namespace vl
