#pragma once

#include "engine/host/JavaBridge.h"

namespace engine {

// The bridge of a run without a Java host: every call throws "no Java host", so callers take
// their fallbacks.
class NoHostBridge : public JavaBridge {
public:
    JavaClass FindClass(const std::string& qualifiedName) override;
    JavaObject GetStaticObjectField(const JavaClass& javaClass,
                                    const std::string& fieldName) override;
    void CallVoidMethod(const JavaObject& object, const std::string& methodName,
                        const std::vector<std::string>& arguments) override;
    std::string GetStringField(const JavaObject& object, const std::string& fieldName) override;
};

}  // namespace engine
