/*
 * Checks how the game UI reads named groups of screens from ResourceGroups.txt and loads a group
 * on a worker thread. The fixture starts the thread system and writes both data files first,
 * because the definitions take effect in BuildUIScreens. Tests then compare screen names through
 * Group or follow a load with IsLoadingDone.
 */
#include "tests/ui/UITestSupport.h"

#include "core/ThreadImplementation.h"
#include "core/ThreadSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UITestSupport;

namespace
{
using Names = std::vector<std::string>;

// The UI over the thread system, with screens A, B and C.
class ResourceGroupTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        theThreadSystem.DoCreate();
        theThreadSystem->Startup();
        m_data.Write("UIScreenLayout.txt", "screen A { }\nscreen B { }\nscreen C { }\n");
        // Missing names no screen in the layout, the second Menu repeats a name, menu differs from
        // it only in case, and an Empty without screens stands before the Empty that lists A.
        m_data.Write("ResourceGroups.txt", "Group Menu { Screens { a B Missing } }\n"
                                           "Group Menu { Screens { C } }\n"
                                           "Group menu { Screens { C } }\n"
                                           "group Empty { Screens { } }\n"
                                           "Group Empty { screens { A } }\n");
    }

    void TearDown() override
    {
        theThreadSystem->PrepareForShutdown();
        theThreadSystem.DoDestroy();
        WidgetTest::TearDown();
    }

    static Names Group(const std::string& name)
    {
        Names names;
        for (const UIScreen* screen : theGameUI->GetResourceGroup(name))
            names.push_back(screen->GetName());
        return names;
    }

    static void WaitUntilLoaded()
    {
        // IsLoadingDone stays false until a group has been asked for, so call this only after
        // ChangeToResourceGroup, or the loop keeps waiting.
        while (!theGameUI->IsLoadingDone())
            theThreadSystem->GetImplementation()->Sleep(1);
    }
};

TEST_F(ResourceGroupTest, TheFirstDefinitionOfANameWinsAndNamesKeepTheirCase)
{
    theGameUI->BuildUIScreens();
    EXPECT_EQ(Group("Menu"), Names{});

    theGameUI->SetShouldUseResourceGroup(true);
    theGameUI->BuildUIScreens();
    // The file's a and b find screens A and B, Missing is dropped, and the second Menu does not
    // add its C.
    EXPECT_EQ(Group("Menu"), (Names{"A", "B"}));
    EXPECT_EQ(Group("menu"), Names{"C"});
    EXPECT_EQ(Group("Empty"), Names{"A"});
    EXPECT_EQ(Group("MENU"), Names{});
}

// A screen named again adds nothing to load: a group naming one screen
// 10,000 times lists it once, in the order screens are first named.
TEST_F(ResourceGroupTest, AScreenNamedManyTimesIsListedOnce)
{
    std::string names;
    for (int i = 0; i < 10000; ++i)
        names += i % 2 ? " b" : " B";
    m_data.Write("ResourceGroups.txt", "Group Many { Screens {" + names + " a" + names + " C A } }\n");
    theGameUI->SetShouldUseResourceGroup(true);
    theGameUI->BuildUIScreens();
    EXPECT_EQ(Group("Many"), (Names{"B", "A", "C"}));
}

TEST_F(ResourceGroupTest, ALoadReportsDoneWhenItsWorkerEndsAndTheCurrentGroupLoadsOnce)
{
    theGameUI->SetShouldUseResourceGroup(true);
    theGameUI->BuildUIScreens();
    EXPECT_FALSE(theGameUI->IsLoadingDone());
    theGameUI->ChangeToResourceGroup("Menu");
    EXPECT_EQ(theGameUI->GetCurrentResourceGroup(), "Menu");
    WaitUntilLoaded();

    ColouredLog log;
    const std::size_t threads = theThreadSystem->GetManagedThreadCount();
    // The comparison with the current group ignores case, unlike the lookup by GetResourceGroup:
    // MENU counts as Menu here, so no thread is started.
    theGameUI->ChangeToResourceGroup("MENU");
    EXPECT_EQ(theThreadSystem->GetManagedThreadCount(), threads);
    EXPECT_TRUE(theGameUI->IsLoadingDone());
    EXPECT_EQ(log.In(Rgba::LIGHTGREY), Names{"Resource group 'MENU' is current. Cancelling change...\n"});

    // An undefined group loads nothing and still reports done; overlapping
    // loads end done, and a rebuild waits for the workers.
    theGameUI->ChangeToResourceGroup("Nowhere");
    // Nowhere is current by now, so menu is a real change; straight after Menu it would have been
    // cancelled as MENU was.
    theGameUI->ChangeToResourceGroup("menu");
    theGameUI->BuildUIScreens();
    EXPECT_TRUE(theGameUI->IsLoadingDone());
    EXPECT_EQ(theGameUI->GetCurrentResourceGroup(), "menu");
}
}
