/*
 * Registers a factory under UIButton::NAME that creates buttons as UIWidget pointers.
 */
#include "ui/UIButton.h"

#include "core/FactoryRegistrator.h"

namespace
{
UIWidget* UIButtonFactoryFunc() { return new UIButton; }
FactoryRegistrator<UIWidget> s_buttonRegistrator(UIButton::NAME, UIButtonFactoryFunc);
}
