// Which widgets show the core's views: the pump watches their clicks, the pointer finds them.
#pragma once

#include <vector>

class QObject;
class QWidget;

// `view` is the core object the widget shows (its CTarvView); the entry goes with the widget.
void RegisterViewWidget(const void* view, QWidget* widget);
void UnregisterViewWidget(QWidget* widget);
QWidget* FindViewWidget(const void* view);
bool IsViewWidget(const QObject* object);
// Every registered widget that still exists.
std::vector<QWidget*> ViewWidgets();
