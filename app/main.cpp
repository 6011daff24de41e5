// zarvo: the game in a window. Run it from the working folder (the folder
// holding data/, lib/ and manifest/).

#include "GameEntry.hpp"

int main(int argc, char** argv) { return runGame({argv + 1, argv + argc}); }
