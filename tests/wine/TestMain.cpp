// The entry point of the Windows test programs. What a test prints goes out at once, so a program
// that ends abnormally still leaves it behind, and an exception that nothing handles is named (code,
// address, module, the running test) before the system ends the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

LONG WINAPI ReportUnhandledException(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  HMODULE module = nullptr;
  char moduleName[MAX_PATH] = "?";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<const char*>(record.ExceptionAddress), &module)) {
    GetModuleFileNameA(module, moduleName, MAX_PATH);
  }
  const auto offset = reinterpret_cast<const char*>(record.ExceptionAddress) - reinterpret_cast<const char*>(module);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(stderr, "unhandled exception 0x%08lX at %p (%s+0x%llx) on thread %04lx during %s.%s\n",
               record.ExceptionCode, record.ExceptionAddress, moduleName,
               module != nullptr ? static_cast<unsigned long long>(offset) : 0ULL, GetCurrentThreadId(),
               test != nullptr ? test->test_suite_name() : "(no test)", test != nullptr ? test->name() : "");
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  SetUnhandledExceptionFilter(ReportUnhandledException);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
