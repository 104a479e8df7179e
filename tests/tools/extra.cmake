# The tool tests run the tavui program itself.
add_dependencies(test_tools tavui-cli)
