/*
 * Registers a factory under the label's type name at start-up.
 */
#include "ui/UILabel.h"

#include "core/FactoryRegistrator.h"

namespace
{
UIWidget* UILabelFactoryFunc() { return new UILabel; }
FactoryRegistrator<UIWidget> s_labelRegistrator(UILabel::NAME, UILabelFactoryFunc);
}
