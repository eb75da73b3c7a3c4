// A test helper program: writes the arguments it was started with to the file named by the
// environment variable QV_TEST_ARGS_OUT, each followed by a NUL byte, so a test can check that a
// started program received exactly its arguments. The file appears whole (written beside it,
// then renamed), so a test that does not wait for the program can poll for it.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("QV_TEST_ARGS_OUT");
  if (!out || !*out) return 2;
  std::string temporary = std::string(out) + ".part";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, f);
  if (std::fclose(f) != 0 || std::rename(temporary.c_str(), out) != 0) return 4;
  return 0;
}
