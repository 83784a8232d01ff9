/*
 * Carries the JavaBridge calls over JNI to the one JVM a process can have. That JVM comes from
 * StartEmbedded or, through UseHostVM, from a Java host, and is kept with its class loader in the
 * state behind Process; each bridge handed out shares both. A call attaches the thread, opens a
 * LocalFrame, looks classes and members up by name, and checks for a pending exception after steps
 * that can throw. Results leave the frame as global references or as UTF-8 text, and Java failures
 * leave it as JavaException.
 */
#include "engine/host/JniBridge.h"

#include <jni.h>

#ifndef __ANDROID__
#include <dlfcn.h>
#endif

#include <exception>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/host/detail/Utf16.h"
#include "engine/util/Log.h"

namespace engine {

namespace {

// ToUtf8 and ToJava cast between the two types in place, which needs units of the same size.
static_assert(sizeof(jchar) == sizeof(char16_t));

#ifdef __ANDROID__
using AttachEnvPointer = JNIEnv**;
#else
using AttachEnvPointer = void**;
#endif

constexpr jint jniVersion = JNI_VERSION_1_6;
constexpr jint localFrameCapacity = 16;
constexpr jint modifierStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// The one JVM of the process and the class loader that sees the host's classes.
struct ProcessVm {
    JavaVM* vm = nullptr;
    std::shared_ptr<void> classLoader;
    // Tells the two sources apart: StartEmbedded refuses a host's JVM and FromHost refuses an
    // embedded one.
    bool embedded = false;
    std::string embeddedClassPath;
    // Once filled, it is thrown again by each later StartEmbedded, without a new try.
    std::string startFailure;
};

ProcessVm& Process() {
    static ProcessVm process;
    return process;
}

// Gives null instead of throwing, because Hold's deleter uses it and a deleter must not throw. A
// JNIEnv belongs to one thread, so each operation asks for it anew; a thread that is already
// attached gets it from GetEnv at once.
JNIEnv* TryAttachedEnv(JavaVM* vm) {
    void* env = nullptr;
    jint rc = vm->GetEnv(&env, jniVersion);
    if (rc == JNI_EDETACHED) {
        // The JDK's jni.h and Android's declare this parameter with different types, hence the
        // cast.
        rc = vm->AttachCurrentThread(reinterpret_cast<AttachEnvPointer>(&env), nullptr);
    }
    return rc == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

JNIEnv* AttachedEnv(JavaVM* vm) {
    JNIEnv* env = TryAttachedEnv(vm);
    if (env == nullptr) {
        throw JavaException("this thread cannot be attached to the JVM");
    }
    return env;
}

// Copies UTF-16 units and converts them here, because JNI's own UTF calls use a modified UTF-8
// that writes a character beyond U+FFFF as two surrogates of three bytes each. GetStringRegion
// fills our buffer, so nothing has to be released.
std::string ToUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return "";
    }
    std::u16string units(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                         reinterpret_cast<jchar*>(units.data()));
    return detail::Utf16ToUtf8(units);
}

// Takes the pending exception off the thread, so that JNI can be called again.
jthrowable TakePending(JNIEnv* env) {
    // Fetched before the clear, which would leave nothing to fetch. The reference is local, so it
    // must be used before its frame goes.
    jthrowable pending = env->ExceptionOccurred();
    env->ExceptionClear();
    return pending;
}

// Needs a thread without a pending exception, since JNI lookups and calls are not allowed while
// one waits; callers therefore pass what TakePending returned.
std::string Describe(JNIEnv* env, jthrowable thrown) {
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString != nullptr) {
        auto text = static_cast<jstring>(env->CallObjectMethodA(thrown, toString, nullptr));
        if (!env->ExceptionCheck()) {
            return ToUtf8(env, text);
        }
    }
    // The lookup or toString() itself threw; clearing that leaves nothing pending.
    env->ExceptionClear();
    return "a Java exception whose toString() failed";
}

// Belongs after a JNI call that may throw, before the next one. The text is copied into the C++
// exception, so it stays valid when the local frame unwinds.
void ThrowIfPending(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        throw JavaException(Describe(env, TakePending(env)));
    }
}

// Every local reference made while it lives is released when it goes, thrown or not.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : env(env) {
        // A failed push has opened no frame, and a constructor that throws runs no destructor, so
        // there is no unmatched pop.
        if (env->PushLocalFrame(localFrameCapacity) != 0) {
            throw JavaException(Describe(env, TakePending(env)));
        }
    }
    // Null means that no reference is carried to the outer frame; a result must go through Hold or
    // be copied to text first.
    ~LocalFrame() { env->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env;
};

jstring ToJava(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = detail::Utf8ToUtf16(utf8);
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    ThrowIfPending(env);
    return text;
}

// For classes of the Java runtime, named with slashes. On a thread attached from native code,
// JNI's own lookup may not see the host's classes, so those go through JniBridge::FindClass.
jclass SystemClass(JNIEnv* env, const char* name) {
    jclass type = env->FindClass(name);
    ThrowIfPending(env);
    return type;
}

jmethodID Method(JNIEnv* env, jclass type, const char* name, const char* signature) {
    jmethodID method = env->GetMethodID(type, name, signature);
    ThrowIfPending(env);
    return method;
}

// A global reference that outlives the local frame; the deleter finds the JVM again because the
// last copy may go on another thread.
std::shared_ptr<void> Hold(JavaVM* vm, JNIEnv* env, jobject local) {
    jobject global = env->NewGlobalRef(local);
    if (global == nullptr) {
        throw JavaException("the JVM is out of global references");
    }
    // The deleter captures the JavaVM, which any thread may use, and not the JNIEnv, which is
    // bound to this one.
    return std::shared_ptr<void>(global, [vm](void* ref) {
        if (JNIEnv* owner = TryAttachedEnv(vm)) {
            owner->DeleteGlobalRef(static_cast<jobject>(ref));
        }
    });
}

// Lends the reference without making a new one, so it is valid only while the handle lives. An
// empty handle is stopped here, before it reaches a JNI call that needs an object.
jobject Borrow(const std::shared_ptr<void>& handle) {
    if (handle == nullptr) {
        throw JavaException("empty Java reference");
    }
    return static_cast<jobject>(handle.get());
}

std::shared_ptr<void> SystemClassLoader(JavaVM* vm) {
    JNIEnv* env = AttachedEnv(vm);
    LocalFrame frame(env);
    jclass loaderType = SystemClass(env, "java/lang/ClassLoader");
    jmethodID getSystem =
        env->GetStaticMethodID(loaderType, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    ThrowIfPending(env);
    jobject loader = env->CallStaticObjectMethodA(loaderType, getSystem, nullptr);
    ThrowIfPending(env);
    return Hold(vm, env, loader);
}

// Meant for a thread of the host, whose context loader sees the host's classes. A thread may have
// none, and then the system loader serves.
std::shared_ptr<void> CurrentThreadClassLoader(JavaVM* vm) {
    JNIEnv* env = AttachedEnv(vm);
    LocalFrame frame(env);
    jclass threadType = SystemClass(env, "java/lang/Thread");
    jmethodID current = env->GetStaticMethodID(threadType, "currentThread", "()Ljava/lang/Thread;");
    ThrowIfPending(env);
    jobject thread = env->CallStaticObjectMethodA(threadType, current, nullptr);
    ThrowIfPending(env);
    jmethodID getLoader =
        Method(env, threadType, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallObjectMethodA(thread, getLoader, nullptr);
    ThrowIfPending(env);
    return loader != nullptr ? Hold(vm, env, loader) : SystemClassLoader(vm);
}

// Finds the reflected field `name` in `type` or the nearest superclass that declares it, with
// the class that declares it. JNI's own field lookup needs the field's exact type, which the
// host is free to choose for an object field.
jobject FindDeclaredField(JNIEnv* env, jclass type, const std::string& name, jclass& declaring) {
    jclass classType = SystemClass(env, "java/lang/Class");
    jmethodID getDeclaredField =
        Method(env, classType, "getDeclaredField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    jclass noSuchField = SystemClass(env, "java/lang/NoSuchFieldException");
    jvalue argument;
    argument.l = ToJava(env, name);
    // getDeclaredField looks at one class only, so the walk up is done here. If B extends A and A
    // declares the field, asking for B first throws NoSuchFieldException, then finds it in A and
    // sets `declaring` to A. Any other exception stops the walk, and so does a class without a
    // superclass.
    for (jclass candidate = type; candidate != nullptr; candidate = env->GetSuperclass(candidate)) {
        jobject field = env->CallObjectMethodA(candidate, getDeclaredField, &argument);
        if (!env->ExceptionCheck()) {
            declaring = candidate;
            return field;
        }
        jthrowable thrown = TakePending(env);
        if (!env->IsInstanceOf(thrown, noSuchField)) {
            throw JavaException(Describe(env, thrown));
        }
    }
    throw JavaException("java.lang.NoSuchFieldException: " + name);
}

#ifndef __ANDROID__
using CreateJavaVmFunction = jint (*)(JavaVM**, void**, void*);

// libjvm is loaded only when a JVM is asked for, so a start without a Java host maps none of
// it. The build's JDK comes first, then whatever the loader's path finds.
CreateJavaVmFunction LoadCreateJavaVm(std::string* failure) {
    std::string reasons;
    for (const char* path : {MENU_TRAINER_LIBJVM, "libjvm.so"}) {
        // RTLD_NOW makes an unresolved function fail here rather than at a later call; RTLD_GLOBAL
        // lets libraries loaded later use libjvm's symbols.
        void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            reasons += std::string(reasons.empty() ? "" : "; ") + dlerror();
            continue;
        }
        if (void* symbol = dlsym(library, "JNI_CreateJavaVM")) {
            return reinterpret_cast<CreateJavaVmFunction>(symbol);
        }
        reasons += std::string(reasons.empty() ? "" : "; ") + path + " has no JNI_CreateJavaVM";
    }
    *failure = "the embedded JVM did not start: libjvm could not be loaded (" + reasons +
               "); install the JDK the game was built with or put its lib/server folder on "
               "LD_LIBRARY_PATH";
    return nullptr;
}
#endif

}  // namespace

JniBridge::JniBridge(JavaVM_* vm, std::shared_ptr<void> classLoader)
    : vm(vm), classLoader(std::move(classLoader)) {}

// Starts the JVM on the first call; later calls with the same class path get another bridge to it.
// An earlier failed start, a host's JVM or a different class path is refused first.
std::shared_ptr<JavaBridge> JniBridge::StartEmbedded(const std::string& classPath) {
#ifdef __ANDROID__
    (void)classPath;
    throw JavaException("an embedded JVM is not available on Android; use the host's JVM");
#else
    ProcessVm& process = Process();
    if (!process.startFailure.empty()) {
        throw JavaException(process.startFailure);
    }
    if (process.vm != nullptr && !process.embedded) {
        throw JavaException("this process already uses the host's JVM");
    }
    if (process.vm != nullptr && process.embeddedClassPath != classPath) {
        throw JavaException("the JVM already runs with class path \"" + process.embeddedClassPath +
                            "\"; a JVM cannot be restarted");
    }
    if (process.vm == nullptr) {
        // The options hold raw pointers into these two strings, so both must live until the JVM
        // has been created.
        std::string classPathOption = "-Djava.class.path=" + classPath;
        // -Xrs leaves SIGINT and SIGTERM to the game instead of the JVM's shutdown handling.
        std::string reduceSignals = "-Xrs";
        JavaVMOption options[] = {{classPathOption.data(), nullptr},
                                  {reduceSignals.data(), nullptr}};
        JavaVMInitArgs arguments{};
        arguments.version = jniVersion;
        arguments.nOptions = static_cast<jint>(std::size(options));
        arguments.options = options;
        arguments.ignoreUnrecognized = JNI_FALSE;
        // Writes its reason straight into `startFailure`, so the next call already fails at the
        // first check.
        const CreateJavaVmFunction createJavaVm = LoadCreateJavaVm(&process.startFailure);
        if (createJavaVm == nullptr) {
            throw JavaException(process.startFailure);
        }
        JavaVM* vm = nullptr;
        void* env = nullptr;
        const jint rc = createJavaVm(&vm, &env, &arguments);
        if (rc != JNI_OK) {
            // A failed start leaves the process unable to make another JVM.
            process.startFailure =
                "the embedded JVM did not start (JNI error " + std::to_string(rc) + ")";
            throw JavaException(process.startFailure);
        }
        process.vm = vm;
        process.embedded = true;
        process.embeddedClassPath = classPath;
        process.classLoader = SystemClassLoader(vm);
    }
    return std::shared_ptr<JavaBridge>(new JniBridge(process.vm, process.classLoader));
#endif
}

std::shared_ptr<JavaBridge> JniBridge::FromHost() {
    ProcessVm& process = Process();
    if (process.vm == nullptr || process.embedded) {
        throw JavaException("no JVM was handed over by a Java host");
    }
    return std::shared_ptr<JavaBridge>(new JniBridge(process.vm, process.classLoader));
}

// The class loader is taken from the calling thread, so this has to run on one of the host's;
// FromHost works only after it.
void JniBridge::UseHostVM(JavaVM_* vm) {
    ProcessVm& process = Process();
    process.vm = vm;
    process.embedded = false;
    process.classLoader = CurrentThreadClassLoader(vm);
}

// Class.forName takes the dotted name and an explicit loader, so the result does not depend on the
// loader JNI would pick. JNI_TRUE also initializes the class, so an exception from its static
// initializer comes out here.
JavaClass JniBridge::FindClass(const std::string& qualifiedName) {
    JNIEnv* env = AttachedEnv(vm);
    LocalFrame frame(env);
    jclass classType = SystemClass(env, "java/lang/Class");
    jmethodID forName = env->GetStaticMethodID(
        classType, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    ThrowIfPending(env);
    jvalue arguments[3];
    arguments[0].l = ToJava(env, qualifiedName);
    arguments[1].z = JNI_TRUE;
    arguments[2].l = Borrow(classLoader);
    jobject type = env->CallStaticObjectMethodA(classType, forName, arguments);
    ThrowIfPending(env);
    return JavaClass{Hold(vm, env, type)};
}

// JNI does not promise to check that a field ID fits the call, so reflection first proves the
// field static and of an object type.
JavaObject JniBridge::GetStaticObjectField(const JavaClass& javaClass,
                                           const std::string& fieldName) {
    JNIEnv* env = AttachedEnv(vm);
    LocalFrame frame(env);
    jclass declaring = nullptr;
    jobject field =
        FindDeclaredField(env, static_cast<jclass>(Borrow(javaClass.handle)), fieldName, declaring);

    jclass fieldType = SystemClass(env, "java/lang/reflect/Field");
    const jint modifiers =
        env->CallIntMethodA(field, Method(env, fieldType, "getModifiers", "()I"), nullptr);
    ThrowIfPending(env);
    // public static final is 0x0001 + 0x0008 + 0x0010 = 0x0019, and the mask leaves 0x0008; a
    // field that is only public leaves 0.
    if ((modifiers & modifierStatic) == 0) {
        throw JavaException("Java field \"" + fieldName + "\" is not static");
    }
    jobject valueType = env->CallObjectMethodA(
        field, Method(env, fieldType, "getType", "()Ljava/lang/Class;"), nullptr);
    ThrowIfPending(env);
    jclass classType = SystemClass(env, "java/lang/Class");
    const jboolean primitive =
        env->CallBooleanMethodA(valueType, Method(env, classType, "isPrimitive", "()Z"), nullptr);
    ThrowIfPending(env);
    if (primitive) {
        throw JavaException("Java field \"" + fieldName + "\" does not hold an object");
    }

    jobject value = env->GetStaticObjectField(declaring, env->FromReflectedField(field));
    ThrowIfPending(env);
    if (value == nullptr) {
        throw JavaException("Java static field \"" + fieldName + "\" is null");
    }
    return JavaObject{Hold(vm, env, value)};
}

void JniBridge::CallVoidMethod(const JavaObject& object, const std::string& methodName,
                               const std::vector<std::string>& arguments) {
    JNIEnv* env = AttachedEnv(vm);
    LocalFrame frame(env);
    jobject target = Borrow(object.handle);
    // Parameter and return types are part of the lookup: no arguments give "()V", two give
    // "(Ljava/lang/String;Ljava/lang/String;)V", so overloads are told apart by count and a method
    // that returns a value does not match.
    std::string signature = "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        signature += "Ljava/lang/String;";
    }
    signature += ")V";
    jmethodID method =
        Method(env, env->GetObjectClass(target), methodName.c_str(), signature.c_str());
    std::vector<jvalue> values(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        values[i].l = ToJava(env, arguments[i]);
    }
    env->CallVoidMethodA(target, method, values.data());
    ThrowIfPending(env);
}

std::string JniBridge::GetStringField(const JavaObject& object, const std::string& fieldName) {
    JNIEnv* env = AttachedEnv(vm);
    LocalFrame frame(env);
    jobject target = Borrow(object.handle);
    // The field must be declared as String: one declared as Object is not found even when it holds
    // a String. Superclasses are searched too.
    jfieldID field =
        env->GetFieldID(env->GetObjectClass(target), fieldName.c_str(), "Ljava/lang/String;");
    ThrowIfPending(env);
    auto text = static_cast<jstring>(env->GetObjectField(target, field));
    ThrowIfPending(env);
    return ToUtf8(env, text);
}

}  // namespace engine

#ifdef __ANDROID__
// The host's System.loadLibrary runs this on a thread of the host's, with its class loader.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // A C++ exception must not pass into the JVM that called this, so a failure is logged and the
    // version is still returned.
    try {
        engine::JniBridge::UseHostVM(vm);
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string("Java host bridge: ") + failure.what());
    }
    return JNI_VERSION_1_6;
}
#endif
