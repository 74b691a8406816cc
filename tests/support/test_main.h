#pragma once
// The tests of one folder are built as one executable; each process still runs one class.
//
// A test file ends with one of these in place of QtTest's main macros (a one-line change):
//   QTEST_MAIN(X)          ->  TARVIK_TEST_MAIN(X)           a GUI application
//   QTEST_GUILESS_MAIN(X)  ->  TARVIK_TEST_GUILESS_MAIN(X)   a core application
//   QTEST_APPLESS_MAIN(X)  ->  TARVIK_TEST_APPLESS_MAIN(X)   no application
// and imports a static QML plugin with TARVIK_IMPORT_QML_PLUGIN(X) in place of
// Q_IMPORT_QML_PLUGIN(X) (once per process, however many files of an executable name it).
// This header comes in through the compiler (tarvik_add_test, tarvik_add_tests in
// cmake/Tarvik.cmake): a test file does not include it. The class is registered under its
// file's name without the extension (test_foo for test_foo.cpp), which is also its ctest
// entry; the shared main (test_main.cpp) runs the class named by the first argument and
// passes the rest to QTest. An executable with one class runs it without the name.
//
// Test files of one executable are compiled a few to a unit: names local to a file (helpers
// in an anonymous namespace, statics, macros) must not clash with those of the other files of
// the executable. A type that two files of an executable gave to Q_DECLARE_METATYPE is
// declared by none: Qt 6 finds the meta type of a test column's type without it.
//
// The macros expand where a test file uses them, after its own QtTest includes. This header
// comes first in every file and includes no Qt header, so it changes nothing a file's own
// includes see (Qt's keyword macros, for one).

namespace tarvik::test {
using Runner = int (*)(int argc, char* argv[]);
// Registers `run` under the name of the file `path`; returns true.
bool registerTest(const char* path, Runner run);

// Found by argument lookup where the macro is used.
template <auto plugin>
bool importQmlPlugin()
{
    static const bool imported = (qRegisterStaticPluginFunction(plugin()), true);
    return imported;
}
}  // namespace tarvik::test

#define TARVIK_TEST_CONCAT2_(a, b) a##b
#define TARVIK_TEST_CONCAT_(a, b) TARVIK_TEST_CONCAT2_(a, b)
#define TARVIK_IMPORT_QML_PLUGIN(PLUGIN)                                                      \
    extern const QT_PREPEND_NAMESPACE(QStaticPlugin) qt_static_plugin_##PLUGIN();            \
    [[maybe_unused]] static const bool TARVIK_TEST_CONCAT_(tarvikQmlPlugin_, __COUNTER__) =  \
        ::tarvik::test::importQmlPlugin<&qt_static_plugin_##PLUGIN>();

// The body of QtTest's own main, in a function of this file (its source path and initMain).
#define TARVIK_TEST_MAIN_WRAPPER_(TestObject, ...)                                           \
    static int tarvikRunTest_##TestObject(int argc, char* argv[])                            \
    {                                                                                        \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                   \
        __VA_ARGS__                                                                          \
        TestObject tc;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return QTest::qExec(&tc, argc, argv);                                                \
    }                                                                                        \
    [[maybe_unused]] static const bool tarvikTestRegistered_##TestObject =                   \
        ::tarvik::test::registerTest(__FILE__, &tarvikRunTest_##TestObject);

#define TARVIK_TEST_MAIN(TestObject) TARVIK_TEST_MAIN_WRAPPER_(TestObject, QTEST_MAIN_SETUP())
#define TARVIK_TEST_GUILESS_MAIN(TestObject) \
    TARVIK_TEST_MAIN_WRAPPER_(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define TARVIK_TEST_APPLESS_MAIN(TestObject) TARVIK_TEST_MAIN_WRAPPER_(TestObject)
