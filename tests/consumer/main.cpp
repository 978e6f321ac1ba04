// Makes the result of example the exit status of the program.
int example();

int main()
{
    return example();
}
