// The program that the tests' compiled header is made with (tests/CMakeLists.txt); it does nothing.
int main()
{
    return 0;
}
