// Registers the widgets, scroll views and layout groups under the names layouts use.
#pragma once

namespace tess {

// Idempotent; the UI components' registration calls it.
void RegisterWidgetComponents();

}  // namespace tess
