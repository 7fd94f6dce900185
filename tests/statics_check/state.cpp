// A folder's record, as every folder keeps one: the check takes it as named.
struct FixtureState {
    int ticks = 0;
};
FixtureState fixtureState;
