#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/JavaBridge.h"
#include "game/service/NativeAPI.h"

namespace testsupport {

// A host that records every call made on it and answers the text fields it is given. When
// `failure` is set, every call runs it first (it is meant to throw).
class RecordingBridge : public engine::JavaBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> arguments;
    };

    std::vector<std::string> classesLookedUp;
    std::vector<Call> calls;
    std::vector<std::string> fieldsRead;
    std::map<std::string, std::string> stringFields;
    std::function<void()> failure;

    engine::JavaClass FindClass(const std::string& qualifiedName) override {
        Fail();
        classesLookedUp.push_back(qualifiedName);
        return {std::make_shared<int>(0)};
    }
    engine::JavaObject GetStaticObjectField(const engine::JavaClass&,
                                            const std::string& fieldName) override {
        Fail();
        fieldsRead.push_back(fieldName);
        return {std::make_shared<int>(0)};
    }
    void CallVoidMethod(const engine::JavaObject&, const std::string& methodName,
                        const std::vector<std::string>& arguments) override {
        Fail();
        calls.push_back({methodName, arguments});
    }
    std::string GetStringField(const engine::JavaObject&, const std::string& fieldName) override {
        Fail();
        fieldsRead.push_back(fieldName);
        return stringFields[fieldName];
    }

private:
    void Fail() {
        if (failure) {
            failure();
        }
    }
};

// Makes a RecordingBridge the game's host for as long as it lives, then restores the defaults.
class RecordingHost {
public:
    RecordingHost() { NativeAPI::SetBridge(bridge); }
    ~RecordingHost() {
        NativeAPI::SetBridge(nullptr);
        NativeAPI::SetJavaClass("");
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    RecordingBridge& operator*() { return *bridge; }
    RecordingBridge* operator->() { return bridge.get(); }

private:
    std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();
};

}  // namespace testsupport
