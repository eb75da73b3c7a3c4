; Enfo the tests
#MENU_N,,55555555555555555ide
:}Rule
:{Ins5555555555555555555ide
:}
+END_LEGACY
N3,1,3:Road Edge
Kerb,5,*&2,:*Kerb
Label,1s of the tests
#MENU_N,,,,LT,Y
Old,0,1,1:Old Rule
:{Ins5555555555555555555ide
:}Rule
:{Ins5555555555555555555ide
:}
+END_LEGACY
NCoolon,7
