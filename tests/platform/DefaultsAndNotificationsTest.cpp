// User defaults, the notification centre and the main-thread hand-off.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "NotificationCenter.h"
#include "PlatformFixture.h"
#include "Threads.h"

using Defaults = PlatformFixture;

// The inner scope ends the first object's life before the file is opened again, so the second
// object can know only what reached the disk.
TEST_F(Defaults, RegisteredDefaultsAnswerButAreNeverWritten) {
    const std::string file = path("store.prefs");
    {
        UserDefaults d(file);
        d.registerDefaults(
            {{"htmlTitle", std::string("Kinloom 3.0")}, {"htmlIncludeTimestamp", true}});
        EXPECT_EQ(d.stringForKey("htmlTitle"), "Kinloom 3.0");
        EXPECT_TRUE(d.boolForKey("htmlIncludeTimestamp"));
        // Reading a registered value does not turn it into a stored one; hasStoredValue tells the
        // two apart.
        EXPECT_FALSE(d.hasStoredValue("htmlTitle"));
        d.setString("htmlTitle", "My family");
        // Registering again must not cover a value the user has set, whatever the order of the
        // calls.
        d.registerDefaults({{"htmlTitle", std::string("Kinloom 3.0")}});  // a later launch
        EXPECT_EQ(d.stringForKey("htmlTitle"), "My family");
    }
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.stringForKey("htmlTitle"), "My family");
    // Nothing is registered on the reopened object, so the flag that answered true above now falls
    // back to false.
    EXPECT_FALSE(reopened.hasStoredValue("htmlIncludeTimestamp"));
    EXPECT_FALSE(reopened.boolForKey("htmlIncludeTimestamp"));
}

TEST_F(Defaults, ValuesKeepTheirKindOnDiskAndOtherKindsReadAsAbsent) {
    const std::string file = path("kinds.prefs");
    {
        UserDefaults d(file);
        d.setBool("flag", true);
        d.setInteger("number", 42);
        d.setString("text", "true");
        // The second element holds the UTF-8 bytes of an accented letter, so the round trip also
        // covers text beyond ASCII.
        d.setObject("list", std::vector<std::string>{"a", "b\xc3\xa9"});
    }
    UserDefaults d(file);
    // Conversion between kinds is narrow. The number 42 reads as a true boolean but not as a
    // string, and a list read as either kind looks just like a missing key.
    struct Case {
        const char* key;
        bool asBool;
        std::optional<std::string> asString;
    } cases[] = {
        {"flag", true, std::nullopt},  {"number", true, std::nullopt},
        {"text", false, "true"},  // a text is no boolean, whatever it says
        {"list", false, std::nullopt}, {"missing", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.boolForKey(c.key), c.asBool);
        EXPECT_EQ(d.stringForKey(c.key), c.asString);
    }
    EXPECT_EQ(d.integerForKey("number"), 42);
    EXPECT_EQ(d.stringArrayForKey("list"), (std::vector<std::string>{"a", "b\xc3\xa9"}));
    d.removeObjectForKey("flag");
    EXPECT_FALSE(d.boolForKey("flag"));
}

TEST(NotificationCenterTest, DeliversByNameAndObjectAndSurvivesChangesDuringAPost) {
    NotificationCenter center;
    int poster = 0, other = 0;
    std::vector<std::string> calls;
    int observerA = 0, observerB = 0, observerC = 0;
    // Observers are identified by address alone; the integers' values are never used. This handler
    // changes the observer list while the centre is delivering from it, which a post must
    // tolerate.
    center.addObserver(&observerA, "KinloomContentChange", [&](const Notification& n) {
        calls.push_back("A");
        EXPECT_EQ(n.object, &poster);
        // No name is given, so both registrations of observerB go, including the one bound to a
        // single object. That is why the second post, made with that very object, does not record
        // "only-other".
        center.removeObserver(&observerB);  // B must not run in this post
        // An observer added during a post waits for the next one: the first post records just "A",
        // and "C" appears only in the second.
        center.addObserver(&observerC, "KinloomContentChange",
                           [&](const Notification&) { calls.push_back("C"); });
    });
    center.addObserver(&observerB, "KinloomContentChange",
                       [&](const Notification&) { calls.push_back("B"); });
    center.addObserver(
        &observerB, "KinloomContentChange",
        [&](const Notification&) { calls.push_back("only-other"); }, &other);
    // No one observes this name. If it were delivered anyway, the list compared below would hold
    // more than the single "A".
    center.postNotificationName("Unrelated", &poster);
    center.postNotificationName("KinloomContentChange", &poster);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    // Observer A has to go before the second post, since its handler expects the first poster and
    // would register observer C once more.
    center.removeObserver(&observerA, "KinloomContentChange");
    calls.clear();
    center.postNotificationName("KinloomContentChange", &other);
    EXPECT_EQ(calls, (std::vector<std::string>{"C"}));
}

TEST(ThreadsTest, WorkHandedToTheMainThreadRunsThereAndLater) {
    bool ranOnMain = false;
    int runs = 0;
    QEventLoop loop;
    detachNewThread([&] {
        EXPECT_FALSE(isMainThread());
        // The block waits for the main thread to process events, which happens only inside
        // loop.exec(). The quit therefore cannot come before the loop has started and be lost.
        performOnMainThread([&] {
            ranOnMain = isMainThread();
            ++runs;
            loop.quit();
        });
    });
    // If the hand-off never arrives, this timer ends the loop after five seconds, and the checks
    // below fail instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(runs, 1);

    bool ran = false;
    // A call from the main thread is queued as well, so callers can rely on their own code
    // finishing before the block runs.
    performOnMainThread([&] { ran = true; });
    EXPECT_FALSE(ran) << "from the main thread it must not run at once";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}
