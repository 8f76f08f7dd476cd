#pragma once

// The game's one source of randomness: the standard rand, never seeded, so a
// run is a pure function of its input. Every draw the game makes goes through
// game_rand, which counts them: the count names where the sequence stands
// without taking a number from it (reading rand's state would need a call,
// which moves it on).
int game_rand();
// Draws made through game_rand since the process started or the last
// restart_rand.
long long rand_draws();
// Puts rand back where it stands when a process starts (the standard defines
// the unseeded sequence as the one srand(1) gives) and the count at zero: a
// replay inside a process that has used rand before starts where the
// recorded run did.
void restart_rand();
