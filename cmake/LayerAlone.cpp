// Linked with every object of one layer's library and only the layers
// below it (see CMakeLists.txt): it builds only while that layer needs
// nothing of the layers above it.
int main() { return 0; }
