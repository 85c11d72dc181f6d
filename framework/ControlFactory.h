#pragma once
// The widget for one control of a dialog template.
#include <QRect>

#include "res/Template.h"

class QWidget;

//   Label -> QLabel              GroupBox -> QGroupBox (a frame behind its controls)
//   Edit -> QLineEdit, or CMultiLineEdit with kMultiLine
//   Button -> QPushButton        CheckBox -> QCheckBox
//   Combo -> QComboBox, editable with kDropDown    ListView -> CListCtrl
// A control with kTabStop takes the focus by Tab and by click, one without it only by click;
// labels and group boxes never. A combo box is as high as its closed box, since the
// template's height includes the dropped list.
QWidget* CreateControl(const res::Control& control, const QRect& rect, QWidget* pParent);
