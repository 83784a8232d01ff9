#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Any failure of a Java call: a missing class, field or method, the Java side throwing (its
// toString() is the message), or no Java host at all.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Java class or object held for the caller; the backend releases it when the last copy goes.
// Only the backend that made a handle can read it.
struct JavaClass {
    std::shared_ptr<void> handle;
};
struct JavaObject {
    std::shared_ptr<void> handle;
};

// The few Java interop calls the game needs to reach its host. Every operation either succeeds
// or throws JavaException; nothing is left pending on the Java side. Main thread only.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // `qualifiedName` is a binary name with dots, e.g. "com.example.Host" or "a.Outer$Inner".
    virtual JavaClass FindClass(const std::string& qualifiedName) = 0;
    // A static field of any object type; a null value is a failure as well.
    virtual JavaObject GetStaticObjectField(const JavaClass& javaClass,
                                            const std::string& fieldName) = 0;
    // Calls `void methodName(String...)` with as many String parameters as `arguments` holds.
    virtual void CallVoidMethod(const JavaObject& object, const std::string& methodName,
                                const std::vector<std::string>& arguments) = 0;
    // A String field of the object; null reads as empty text.
    virtual std::string GetStringField(const JavaObject& object, const std::string& fieldName) = 0;
};

}  // namespace engine
