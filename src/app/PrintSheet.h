#pragma once
// The channel sheet's print preview, from which the user prints or saves a PDF.

#include "document/Prompt.h"
#include "state/AppState.h"

#include <functional>

class QDialog;
class QWidget;

namespace vl {

// Runs the preview (a QPrintPreviewDialog named "PrintSheetPreview") of the
// document's sheet as it is now through `run`, the caller's way of showing a
// modal dialog; returns what `run` returns. The preview comes from the print
// library (libvl6200-print.so, loaded on first use): when that is missing the
// user is told so and the result is -1.
int RunSheetPreview(const AppState &state, Prompt &prompt, QWidget *parent,
                    const std::function<int(QDialog &)> &run);

} // namespace vl
