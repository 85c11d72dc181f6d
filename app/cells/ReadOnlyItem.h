#pragma once
// A cell of a table widget that shows a text the user may select and copy but not edit.
#include <QString>

class QTableWidgetItem;

QTableWidgetItem* ReadOnlyItem(const QString& text);
