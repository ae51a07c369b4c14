#pragma once

class QLineEdit;
class QWidget;

// Number fields select their whole text when they get the focus, so that typing replaces the number
// shown instead of joining it ("20" over "10" gives 20, not 210). Spin boxes are number fields; a line
// edit becomes one by mark().
namespace NumberFields {

// Watches the focus of every widget of the application; the first call does it, later ones nothing.
void install();
void mark(QLineEdit *edit);
bool isNumberField(const QWidget *widget);

} // namespace NumberFields
