/*
 * Checks the JNI layer on its own, below the game's service classes: finding classes, reading
 * fields, calling methods and starting the JVM. A table of failing calls shows that each one
 * arrives as a C++ JavaException with a telling message and that the bridge still works
 * afterwards. The other tests cover lookups that succeed, text conversion and the rule of one JVM
 * per process. They share the fixture's running JVM and check method calls through the test host's
 * record.
 */
#include "engine/host/JniBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "jni/JavaTestHost.h"

namespace {

using jnitest::HostCall;

class JniBridgeTest : public jnitest::JavaHostTest {
protected:
    // Looks the class up anew on each call, with the usual test host as the default.
    engine::JavaClass HostClass(const std::string& name = jnitest::testHostClass) {
        return bridge->FindClass(name);
    }
};

// One call that must fail, with the start of the message it must give.
struct FailureCase {
    const char* name;
    // The bridge and host come in as arguments because the table is built when the tests are
    // registered, before the fixture's SetUp has started a JVM.
    std::function<void(engine::JavaBridge&, const engine::JavaObject& host)> call;
    // What the message starts with.
    std::string message;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class JniBridgeFailure : public jnitest::JavaHostTest,
                         public ::testing::WithParamInterface<FailureCase> {};

// The exception is caught by hand and not with EXPECT_THROW, because its message is checked too.
// Only the start is compared, as the JVM may add details of its own after it.
TEST_P(JniBridgeFailure, IsAJavaExceptionAndLeavesTheBridgeUsable) {
    try {
        GetParam().call(*bridge, host);
        ADD_FAILURE() << "no exception";
    } catch (const engine::JavaException& failure) {
        EXPECT_TRUE(std::string(failure.what()).starts_with(GetParam().message)) << failure.what();
    }
    // JNI forbids most calls while a Java exception is pending, so this one works only if the
    // failed call cleared it. A single entry in the record also shows that the failed call left
    // none.
    Control("showHostMainWindow");
    EXPECT_EQ(HostCalls(), (std::vector<HostCall>{{"showHostMainWindow"}}));
}

// The table's lambdas have no fixture to ask, so they get the host class from the bridge they are
// given.
engine::JavaClass TestHostClass(engine::JavaBridge& bridge) {
    return bridge.FindClass(jnitest::testHostClass);
}

// Two kinds of message are expected. Those that begin with a Java class name come from an
// exception raised in Java, the others are the bridge's own words for cases it detects itself.
INSTANTIATE_TEST_SUITE_P(
    Failures, JniBridgeFailure,
    ::testing::Values(
        FailureCase{"ClassNotFound",
                    [](engine::JavaBridge& b, const engine::JavaObject&) {
                        b.FindClass("com.menutrainer.testhost.Nope");
                    },
                    "java.lang.ClassNotFoundException: com.menutrainer.testhost.Nope"},
        FailureCase{"StaticFieldMissing",
                    [](engine::JavaBridge& b, const engine::JavaObject&) {
                        b.GetStaticObjectField(TestHostClass(b), "nope");
                    },
                    "java.lang.NoSuchFieldException: nope"},
        FailureCase{"FieldNotStatic",
                    [](engine::JavaBridge& b, const engine::JavaObject&) {
                        // This field does exist, and the fixture reads the record from it, but it
                        // belongs to the instance and so cannot be read through the class.
                        b.GetStaticObjectField(TestHostClass(b), "calls");
                    },
                    "Java field \"calls\" is not static"},
        FailureCase{"StaticFieldOfPrimitiveType",
                    [](engine::JavaBridge& b, const engine::JavaObject&) {
                        b.GetStaticObjectField(TestHostClass(b), "version");
                    },
                    "Java field \"version\" does not hold an object"},
        FailureCase{"StaticFieldNull",
                    [](engine::JavaBridge& b, const engine::JavaObject&) {
                        b.GetStaticObjectField(TestHostClass(b), "nothing");
                    },
                    "Java static field \"nothing\" is null"},
        FailureCase{"MethodMissing",
                    [](engine::JavaBridge& b, const engine::JavaObject& host) {
                        b.CallVoidMethod(host, "nope", {});
                    },
                    "java.lang.NoSuchMethodError: nope"},
        FailureCase{
            "MethodWithOtherParameters",
            [](engine::JavaBridge& b, const engine::JavaObject& host) {
                // The method exists with one text parameter. The lookup uses a signature made from
                // the number of arguments, so two texts ask for an overload that is not there, and
                // the message spells that signature out.
                b.CallVoidMethod(host, "newPermissions", {"a", "b"});
            },
            "java.lang.NoSuchMethodError: Lcom/menutrainer/testhost/TestHost;.newPermissions("
            "Ljava/lang/String;Ljava/lang/String;)V"},
        FailureCase{"StringFieldMissing",
                    [](engine::JavaBridge& b, const engine::JavaObject& host) {
                        b.GetStringField(host, "nope");
                    },
                    "java.lang.NoSuchFieldError: com.menutrainer.testhost.TestHost.nope"},
        FailureCase{"MethodThrows",
                    [](engine::JavaBridge& b, const engine::JavaObject& host) {
                        // Here the lookup succeeds and the Java method itself throws, so the
                        // message carries the text of that exception.
                        b.CallVoidMethod(host, "testAnswer", {"colour", "red"});
                    },
                    "java.lang.IllegalArgumentException: no answer called colour"},
        FailureCase{"EmptyHandle",
                    [](engine::JavaBridge& b, const engine::JavaObject&) {
                        // A handle built by default refers to no object. The bridge has to notice
                        // this itself, since JNI does not check for a null object.
                        b.GetStringField(engine::JavaObject{}, "calls");
                    },
                    "empty Java reference"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(JniBridgeTest, FindsAStaticInstanceInheritedOrPrivateOfAnyObjectType) {
    for (const char* hostClass :
         {"com.menutrainer.testhost.SubHost", "com.menutrainer.testhost.PrivateHost"}) {
        SCOPED_TRACE(hostClass);
        // Both classes lead to the same record, so it is emptied for each one. Otherwise the
        // second pass would find two entries.
        Control("testReset");
        const engine::JavaObject found =
            bridge->GetStaticObjectField(HostClass(hostClass), "instance");
        // The call goes to the object just found, while the record is read through the fixture's
        // host, so the entry shows that the found object really works.
        bridge->CallVoidMethod(found, "showHostMainWindow", {});
        EXPECT_EQ(HostCalls(), (std::vector<HostCall>{{"showHostMainWindow"}}));
    }
}

// The expected text is 19 bytes long: twelve for the six Cyrillic letters, one for the space, four
// for the pizza, one for NUL and one for the exclamation mark. The length is passed so that the
// NUL does not cut the text short.
TEST_F(JniBridgeTest, ReadsJavaTextsCharacterForCharacter) {
    // "Привіт 🍕", NUL, "!" as the Java source spells it with escapes.
    EXPECT_EQ(
        bridge->GetStringField(host, "sample"),
        std::string("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD1\x96\xD1\x82 \xF0\x9F\x8D\x95\0!", 19));
    // This gives an empty string and no exception, unlike a field that does not exist, which fails
    // in the table above.
    EXPECT_EQ(bridge->GetStringField(host, "absent"), "");
}

// The fixture has already started the JVM with this class path. The host handle came from the
// first bridge and is used with the second, which works because both stand on the same JVM.
TEST_F(JniBridgeTest, StartingAgainWithTheSameClassPathReusesTheJvm) {
    auto again = engine::JniBridge::StartEmbedded(MENU_TRAINER_TEST_HOST_CLASSPATH);
    again->CallVoidMethod(host, "showHostMainWindow", {});
    EXPECT_EQ(HostCalls(), (std::vector<HostCall>{{"showHostMainWindow"}}));
}

TEST_F(JniBridgeTest, AnotherClassPathCannotRestartTheJvm) {
    try {
        // A process can hold only one JVM and its class path is fixed at the start, so another
        // path has to be refused and not silently ignored.
        engine::JniBridge::StartEmbedded("/elsewhere");
        ADD_FAILURE() << "no exception";
    } catch (const engine::JavaException& failure) {
        EXPECT_NE(std::string(failure.what()).find("cannot be restarted"), std::string::npos)
            << failure.what();
    }
}

// A JVM is running at this point, but it was started as an embedded one. FromHost accepts only one
// handed over by a host app, so it throws.
TEST_F(JniBridgeTest, WithoutAHandedOverJvmThereIsNoHost) {
    EXPECT_THROW(engine::JniBridge::FromHost(), engine::JavaException);
}

}  // namespace
