# The README's pictures: every one it shows is in docs/, and its pictures of
# one screen in two languages differ.
add_test(NAME readme_pictures
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/readme_pictures.sh ${CMAKE_SOURCE_DIR})
