// The main of an executable that holds several test cases: the first argument names the case (the
// stem of its source file), the rest are QtTest's.

#include "testmain.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The case this process runs.
QString currentCase;

std::map<std::string, int (*)(int, char **)> &cases() {
  static std::map<std::string, int (*)(int, char **)> registered;
  return registered;
}

std::string stem(const char *path) {
  std::string name = path;
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

} // namespace

bool plotvane_test::add(const char *sourceFile, int (*run)(int, char **)) {
  if (!cases().emplace(stem(sourceFile), run).second) {
    std::fprintf(stderr, "two test cases named %s\n", stem(sourceFile).c_str());
    std::abort();
  }
  return true;
}

QStringList plotvaneTestCaseArguments() { return {currentCase}; }

int plotvaneRunTestCase(int argc, char *argv[], int (*run)(int, char **)) {
  PLOTVANE_TEST_APPLICATION(argc, argv, run);
}

int main(int argc, char *argv[]) {
  const auto found = argc > 1 ? cases().find(argv[1]) : cases().end();
  if (found == cases().end()) {
    std::fprintf(stderr, "usage: %s <test case> [QtTest options]\ntest cases:\n", argv[0]);
    for (const auto &c : cases())
      std::fprintf(stderr, "  %s\n", c.first.c_str());
    return 2;
  }
  currentCase = QString::fromLocal8Bit(argv[1]);
  // QtTest sees the program and its own options only.
  std::vector<char *> args{argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  int count = int(args.size());
  args.push_back(nullptr);
  return plotvaneRunTestCase(count, args.data(), found->second);
}
