// The library headers that nearly every test program includes, compiled once
// and reused by every test program (see zarvo_test in cmake/Zarvo.cmake).
// Only headers from outside the tree: a test must still include what it uses
// itself, so that it builds the same without this file.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
