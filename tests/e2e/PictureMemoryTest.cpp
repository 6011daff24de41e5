// A game that asks for more pictures than memory holds ends through the
// error box, with the message naming the picture that could not be made,
// and the exit code of an error; never through a signal.

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "PlayFixture.hpp"
#include "tests/support/Sanitizers.hpp"

namespace {

using e2e::PlayTest;

class PictureMemoryTest : public PlayTest {};

TEST_F(PictureMemoryTest, AMillionAnswersEndInTheErrorBoxNotInACrash) {
#ifdef ZARVO_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit does not work under sanitizers";
#endif
  // Each answer has four button pictures: a million of them cannot be had,
  // and a 1 GB address space makes the first failure come quickly.
  std::string information = content::defaultInformation();
  const std::string three = "\"qst_max\": 3";
  const auto at = information.find(three);
  ASSERT_NE(at, std::string::npos);
  information.replace(at, three.size(), "\"qst_max\": 1000000");
  content::MinimalGame setup;
  setup.information = information;
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder, setup);

  const std::string command = "cd " + e2e::quoted(game().string()) + " && ulimit -v 1000000 && exec " +
                              e2e::quoted(ZARVO_PLAY) + " --passes 60 > " + e2e::quoted((dir() / "out.txt").string()) +
                              " 2> " + e2e::quoted((dir() / "err.txt").string());
  const int status = std::system(command.c_str());
  const std::string err = e2e::readFile(dir() / "err.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 255) << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("^Cannot make a picture of [0-9]+ x [0-9]+ pixels: out of memory\n$")))
      << err;
}

}  // namespace
