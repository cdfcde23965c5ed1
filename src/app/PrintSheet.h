#pragma once
// The channel sheet's print preview, from which the user prints or saves a PDF.

#include "state/AppState.h"

#include <functional>

class QDialog;
class QWidget;

namespace vl {

// Runs the preview (a QPrintPreviewDialog named "PrintSheetPreview") of the
// document's sheet as it is now through `run`, the caller's way of showing a
// modal dialog; returns what `run` returns.
int RunSheetPreview(const AppState &state, QWidget *parent, const std::function<int(QDialog &)> &run);

} // namespace vl
