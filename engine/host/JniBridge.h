#pragma once

#include <memory>
#include <string>

#include "engine/host/JavaBridge.h"

struct JavaVM_;

namespace engine {

// The JNI backend. On Android the host's JVM arrives through JNI_OnLoad or UseHostVM; on a
// desktop an embedded JVM is started only on request. A thread that calls in is attached to the
// JVM on its first call and stays attached. Every call releases its local references, so
// repeated calls do not fill the JVM's reference tables.
//
// Not done: detaching threads, and stopping the JVM (a JVM cannot be restarted in a process).
class JniBridge final : public JavaBridge {
public:
    // Starts the process's one JVM with `classPath` and attaches the calling thread. A later
    // call with the same class path gives a bridge to the same JVM; any other class path, or a
    // JVM that did not start, throws JavaException.
    static std::shared_ptr<JavaBridge> StartEmbedded(const std::string& classPath);
    // A bridge to the JVM handed over by the host; throws JavaException when there is none.
    static std::shared_ptr<JavaBridge> FromHost();
    // Hands over the host's JVM. Call it on a thread of the host: classes are looked up through
    // that thread's class loader, since a thread attached from native code only sees the
    // system's classes.
    static void UseHostVM(JavaVM_* vm);

    JavaClass FindClass(const std::string& qualifiedName) override;
    JavaObject GetStaticObjectField(const JavaClass& javaClass,
                                    const std::string& fieldName) override;
    void CallVoidMethod(const JavaObject& object, const std::string& methodName,
                        const std::vector<std::string>& arguments) override;
    std::string GetStringField(const JavaObject& object, const std::string& fieldName) override;

private:
    JniBridge(JavaVM_* vm, std::shared_ptr<void> classLoader);

    JavaVM_* vm;
    std::shared_ptr<void> classLoader;
};

}  // namespace engine
