; Enforcer rules of the tests
+MENU_NAME = "Roads Menu"
{Roads
Edge,LV u=12,3,1,3:Road Edge
Kerb,5,*,2,8:*Kerb
Label,1,,,,,,65335,2.5,2,+17A,,,,LT,45:Label Text
Note,1,,,,,,65336 | the font is out of range
-
}
+START_LEGACY
Old,1,1,1:Old Rule
:{Inside
:}
+END_LEGACY
NoColon,7
