/*
 * Looks up a dialog screen's widget by name and logs an error if there is none; callers must
 * handle null.
 */
#include "ui/UIDialogWidget.h"

#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "ui/UIScreen.h"

UIWidget* FindDialogWidget(const UIScreen& screen, const std::string& name)
{
    UIWidget* widget = screen.GetWidgetByName(name);
    if (!widget)
        theLog->Printf(Rgba::RED, "ERROR: Dialog screen %s has no widget %s\n", screen.GetName().c_str(),
                       name.c_str());
    return widget;
}
