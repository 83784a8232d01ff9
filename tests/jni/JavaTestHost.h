#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/host/JavaBridge.h"
#include "engine/host/JniBridge.h"
#include "game/service/NativeAPI.h"

namespace jnitest {

constexpr const char* testHostClass = "com.menutrainer.testhost.TestHost";

// One recorded host call: the method's name, then its arguments.
using HostCall = std::vector<std::string>;

// The process's embedded JVM with the Java test host on its class path, made the game's host.
// The test host starts every test with an empty record and its default answers.
class JavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = engine::JniBridge::StartEmbedded(MENU_TRAINER_TEST_HOST_CLASSPATH);
        host = bridge->GetStaticObjectField(bridge->FindClass(testHostClass), "instance");
        Control("testReset");
        NativeAPI::SetBridge(bridge);
        NativeAPI::SetJavaClass(testHostClass);
    }
    void TearDown() override {
        NativeAPI::SetBridge(nullptr);
        NativeAPI::SetJavaClass("");
    }

    // A control method of the test host ("testThrowIn", "testAnswer", "testReset").
    void Control(const std::string& method, const std::vector<std::string>& arguments = {}) {
        bridge->CallVoidMethod(host, method, arguments);
    }

    std::vector<HostCall> HostCalls() {
        std::vector<HostCall> calls;
        std::istringstream lines(bridge->GetStringField(host, "calls"));
        for (std::string line; std::getline(lines, line);) {
            // Split by hand: an empty last argument must stay.
            HostCall call(1);
            for (char c : line) {
                if (c == '\t') {
                    call.emplace_back();
                } else {
                    call.back() += c;
                }
            }
            calls.push_back(call);
        }
        return calls;
    }

    std::shared_ptr<engine::JavaBridge> bridge;
    engine::JavaObject host;
};

}  // namespace jnitest
