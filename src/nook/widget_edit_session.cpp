#include "widget_edit_session.h"

namespace tarvik {

WidgetEditSession::WidgetEditSession(QObject* parent) : QObject(parent) {}

WidgetEditSession::~WidgetEditSession() = default;

} // namespace tarvik
