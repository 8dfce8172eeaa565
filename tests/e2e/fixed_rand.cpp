// Preloaded into the game by end-to-end tests: rand() always gives 0, so every piece is three
// blocks of one colour that blow away as they land, and a test can score without seeing the well.
extern "C" int rand(void) { return 0; }
