// No header here, on purpose: this file changes with the clone's path, so it stays small.
const char* fixturesFolderPath();

const char* fixturesFolderPath() { return TORVANE_FIXTURES_DIR; }
