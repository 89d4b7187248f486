#include "core/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An application that never starts: only its error list is used.
class ErrorListApplication : public Application
{
protected:
    bool PlatformStartup() override { return false; }
    int PlatformRunMainLoop() override { return 0; }
    void PlatformRunFrame() override {}
};

Application::Error* E(const char* text)
{
    static std::vector<std::unique_ptr<Application::Error>> s_errors;
    s_errors.push_back(std::make_unique<Application::Error>(UnicodeString(text)));
    return s_errors.back().get();
}

TEST(ApplicationErrors, AFreshErrorHasEveryFlagClear)
{
    const Application::Error error(UnicodeString("disc"));
    EXPECT_FALSE(error.m_disableInput);
    EXPECT_FALSE(error.m_forceDisplay);
    EXPECT_FALSE(error.m_forceSpecialScreensDisplay);
    EXPECT_EQ(error.m_message, UnicodeString("disc"));
}

TEST(ApplicationErrors, TheListKeepsTheOldestFirstAndRemovesByText)
{
    Application::Error* const a = E("A");
    Application::Error* const a2 = E("A");
    Application::Error* const b = E("B");
    const struct
    {
        const char* what;
        std::vector<Application::Error*> added;
        // Removed by error object (or by text when the object is null).
        Application::Error* removeError;
        const char* removeText;
        std::vector<Application::Error*> expected;
    } cases[] = {
        {"empty list", {}, nullptr, "A", {}},
        {"no match", {b}, nullptr, "a", {b}},
        {"same text: the first listed goes, whichever object asks", {a, b, a2}, a2, nullptr, {b, a2}},
        {"same error added twice is listed twice", {a, a}, nullptr, "A", {a}},
        {"by text", {b, a}, nullptr, "B", {a}},
    };
    for (const auto& c : cases) {
        ErrorListApplication application;
        for (Application::Error* error : c.added)
            application.AddErrorToList(error);
        if (c.removeError)
            application.RemoveErrorFromList(c.removeError);
        else
            application.RemoveErrorFromList(UnicodeString(c.removeText));

        std::vector<Application::Error*> listed;
        while (Application::Error* error = application.GetErrorFromList()) {
            listed.push_back(error);
            application.RemoveErrorFromList(error);
        }
        EXPECT_EQ(listed, c.expected) << c.what;
    }
}

TEST(ApplicationErrors, InputFlagsFollowEveryListedError)
{
    ErrorListApplication application;
    Application::Error* const first = E("first");
    Application::Error* const second = E("second");
    application.AddErrorToList(first);
    application.AddErrorToList(second);
    application.DisableInputOnErrors();
    EXPECT_TRUE(first->m_disableInput && second->m_disableInput);
    application.EnableInputOnErrors();
    EXPECT_FALSE(first->m_disableInput || second->m_disableInput);
    EXPECT_EQ(application.GetErrorFromList(), first) << "reading does not take it off";
}
}

namespace
{
TEST(ApplicationErrorsDeathTest, ShutdownTakesErrorsOffTheListWithoutDeletingThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child: the application and the manager are process-wide.
    EXPECT_EXIT(
        {
            auto error = std::make_unique<Application::Error>(UnicodeString("storage"));
            theApplication->AddErrorToList(error.get());
            theApplication->RequestShutdown(false);
            theApplication->CheckForShutdownRequest();
            const bool kept = !theApplication->GetErrorFromList() && error->m_message == UnicodeString("storage");
            // Its reporter deletes it; a second delete would be caught here.
            error.reset();
            std::exit(kept ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}
}
