/*
 * Makes a new item whose flags leave out editing; the caller must place or delete it.
 */
#include "app/cells/ReadOnlyItem.h"

#include <QTableWidgetItem>

QTableWidgetItem* ReadOnlyItem(const QString& text)
{
    auto* pItem = new QTableWidgetItem(text);
    pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return pItem;
}
