/*
 * Forwards the menu calls to one HBMLibrary object, chosen afresh at each call: the one set by
 * HBMSetLibrary, or the host's own menu when none is set. HBMCreate and HBMCalc dereference their
 * argument, so it must not be null.
 */
#include "platform/host/HBM.h"

#include "platform/host/HostHomeMenu.h"

namespace
{
HBMLibrary*& CurrentLibrary()
{
    static HBMLibrary* s_library = nullptr;
    return s_library;
}

HBMLibrary& Library()
{
    HBMLibrary* library = CurrentLibrary();
    return library ? *library : HostHomeMenu::Get();
}
}

HBMLibrary* HBMSetLibrary(HBMLibrary* library)
{
    // The pointer is only borrowed: the library must outlive its time here, and the replaced one
    // is not deleted.
    HBMLibrary* previous = CurrentLibrary();
    CurrentLibrary() = library;
    return previous;
}

void HBMCreate(const HBMMenuData* data)
{
    Library().Create(*data);
}

void HBMCreateSound(const void* soundArchive, void* buffer, uint32_t size)
{
    Library().CreateSound(soundArchive, buffer, size);
}

void HBMInit()
{
    Library().Init();
}

void HBMSetAdjustFlag(bool on)
{
    Library().SetAdjustFlag(on);
}

void HBMUpdateSound()
{
    Library().UpdateSound();
}

int HBMCalc(const HBMControllerData* controllers)
{
    return Library().Calc(*controllers);
}

int HBMGetSelectBtnNum()
{
    return Library().GetSelectBtnNum();
}

void HBMDraw()
{
    Library().Draw();
}

void HBMDelete()
{
    Library().Delete();
}

void HBMDeleteSound()
{
    Library().DeleteSound();
}

void HBMStartBlackOut()
{
    Library().StartBlackOut();
}
