// An object built with a stack protector, for the canary check to catch: a frame with a
// buffer checks its canary on return.
void canary_fixture_fill(char* buffer);
int canary_fixture() {
  char buffer[64];
  canary_fixture_fill(buffer);
  return buffer[0];
}
