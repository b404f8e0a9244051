// Returns zero at once, as main may without a return statement.
int main() {}
