#!/usr/bin/env python3
# Writes the editor's dialog resources (fteDialogs.rsrc) and the item table the hooks and rules
# read (fteItemTable.inc) from the item lists below, so both always name the same items. Run it
# after changing a list: python3 MicroStation/FTE/fteDialogsGen.py
import json, os, re
HERE = os.path.dirname(os.path.abspath(__file__))
S='symbologyDialog.'; SW=S+'switches.'; SY=S+'symbology.'; G='gSettings.dialog.fte.'
ACCESS={
 35013:SW+'levelOn',35010:SW+'colourOn',35011:SW+'weightOn',35012:SW+'styleOn',35014:SW+'fontOn',
 35016:SW+'textWidthOn',35015:SW+'textHeightOn',35103:SW+'lineSpacingOn',35312:SW+'slantOn',
 35120:SW+'textColourOn',35122:SW+'levelRangeOn',35123:SW+'colourRangeOn',35124:SW+'weightRangeOn',
 35125:SW+'styleRangeOn',35274:SW+'textWidthRangeOn',35275:SW+'textHeightRangeOn',35344:SW+'textStyleRangeOn',
 35345:SW+'fontRangeOn',35346:SW+'dimStyleRangeOn',35325:SW+'scaleXRangeOn',35326:SW+'scaleYRangeOn',
 35327:SW+'scaleZRangeOn',35305:SW+'draftByRangesOn',35258:SW+'lineStyleScaleOn',35045:SW+'fillColourOn',
 35341:SW+'cellNameOn',35342:SW+'cellLibraryOn',35542:SW+'tagSetsOn',35545:SW+'tagsOn',
 36262:S+'levelRange',36263:S+'colourRange',36264:S+'weightRange',36265:S+'styleRange',
 36609:S+'scaleXRange',36610:S+'scaleYRange',36611:S+'scaleZRange',36308:S+'textWidthRange',
 36309:S+'textHeightRange',36654:S+'textStyleRange',36655:S+'fontRange',36656:S+'dimStyleRange',
 36266:SY+'cellName',36303:SY+'cellLibrary',36204:SY+'fontName',36261:SY+'textWidth',36205:SY+'textHeight',
 36255:SY+'lineSpacing',36411:SY+'slant',36410:S+'placeKeyin',36207:S+'name',36653:S+'description',
 38012:SY+'textStyleName',38007:SY+'levelName',38010:SY+'lineStyle',38008:SY+'colour',38009:SY+'weight',38000:S+'featureType',
 35107:G+'draft.iHide',37160:G+'draft.iHiddenMode',35262:G+'draft.iSeparateMenu',
 36434:G+'stringFilter.cStringFilterA',36421:SY+'attributeId',36422:G+'props.cUserDataHexA',
 36423:G+'props.cUserDataAsciiA',37316:G+'props.iUserDataEntryType',37214:SY+'attributeMatchMode',36705:G+'tags.cMatchValueSummaryA',36784:G+'tags.cItemTypeSummaryA',
 35652:SW+'patternDeltaOn',35654:SW+'patternAngleOn',36710:SY+'hatchSpacing1',36711:SY+'hatchSpacing2',
 36712:SY+'hatchAngle1',36713:SY+'hatchAngle2',35238:SW+'dimTextHeightOn',35239:SW+'dimTextWidthOn',
 36296:SY+'dimTextHeight',36297:SY+'dimTextWidth',36700:SY+'xAngle',36701:SY+'yAngle',36702:SY+'zAngle',
 35670:SW+'scaleLock',35024:SW+'allowedElementTypes[35]',38122:S+'hatchPlacement',42103:SY+'hatchKind',
 38659:'gSettings.dialog.feature.keyin.dAtLine',35663:SW+'postPlaceOn',35671:SW+'postPlaceOrReset',35318:S+'cellChooserOpenFile',38087:S+'favouriteName',
}
LABEL={35013:'Level',35010:'Colour',35011:'Weight',35012:'Style',35107:'Hidden',35262:'Separate menu',
 35108:'Drop-down',36207:'Name:',36653:'Description:',38000:'Type:',36434:'Filter:',35122:'Level range',
 35123:'Colour range',35124:'Weight range',35125:'Style range',35305:'Draft by ranges',35258:'Line style scale',
 35014:'Font',35016:'Width',35015:'Height',35103:'Line spacing',35312:'Slant',35120:'Text colour',
 35344:'Text style list',35345:'Font list',35346:'Dimension style list',35274:'Width range',35275:'Height range',
 35045:'Fill colour',35341:'Cell name',35342:'Cell library',-3:'OK',-4:'Cancel'}
ICONS={38810,38811,38813,38814,38820,38821,38831,38832,38833,38834,38852}
# Labels of the option items (the editor's own are in LABEL above).
LABEL.update({
 36266:'Cell:',36267:'X scale:',36268:'Y scale:',36269:'Z scale:',36412:'Modified:',36700:'X angle:',36701:'Y angle:',
 36702:'Z angle:',37114:'Cell type:',36303:'Library:',35325:'X scale range',35326:'Y scale range',35327:'Z scale range',
 36609:'X range:',36610:'Y range:',36611:'Z range:',37115:'Placement:',37116:'Mode:',35271:'Annotation',34200:'Define',
 34201:'From cell',35025:'Cell tags',37218:'Tags:',37219:'Required:',37216:'Scale by:',37288:'Search:',37290:'Attach:',
 35318:'Interactive',36413:'Origin:',37317:'Scale and rotate',51003:'X',51004:'Y',51005:'Z',51006:'Data fields',
 36204:'Font:',38001:'Fonts:',36261:'Width:',36205:'Height:',37224:'Size by:',36255:'Spacing:',37107:'Spacing type:',
 36411:'Slant:',38014:'Text colour:',37111:'Own colour:',37112:'Colour mode:',36405:'Text:',37220:'Match:',34510:'Edit',
 38012:'Text style:',36654:'Styles:',34151:'Pick',36655:'Fonts:',34153:'Pick',36308:'Widths:',36309:'Heights:',
 35674:'Keep angle',35675:'Text offset',37222:'Offset by:',36780:'X offset:',36781:'Y offset:',37221:'Placement:',
 34208:'Enter',38003:'Fill:',38011:'Fill colour:',35017:'Closed',35018:'Open',35019:'Complex',35020:'Curved',
 35022:'Arcs',35652:'Hatch Spacing',35654:'Hatch Angle',35750:'Linear pattern',37315:'Pattern mode:',35661:'Tile',
 36710:'Spacing:',36711:'Cross spacing:',36712:'Angle:',36713:'Cross angle:',36714:'Pattern cell:',
 36715:'Pattern scale:',35650:'Angle',35651:'Spacing',35660:'Pattern cell',38123:'Hatch colour:',36410:'Key-in:',
 36262:'Levels:',36263:'Colours:',36264:'Weights:',36265:'Styles:',34060:'Pick',34061:'Pick',34062:'Pick',34063:'Pick',
 36300:'Style scale:',38111:'Model:',36302:'Graphic group:',37151:'Group mode:',37215:'Size:',38661:'Components:',
 38660:'Size (kB):',36421:'User data id:',36422:'Hex bytes:',36423:'User data:',37213:'Application:',38665:'Content:',
 37214:'Match:',37316:'Entry:',38666:'Words:',37166:'Word mode:',38662:'Page:',36703:'Tag sets:',34203:'Pick',36704:'Tags:',
 34204:'Pick',36705:'Tag values:',34207:'Edit',35542:'Tag sets',35545:'Tags',37294:'Tag count:',38663:'Count:',
 36706:'Tag symbology:',34205:'Pick',36707:'Tag macro:',34206:'Pick',34211:'Item types',36784:'Item types:',
 35765:'Item values',36785:'Item values:',34213:'Pick',34212:'Pick',38659:'At line:',35343:'Own key-ins',
 37289:'Place:',38126:'After placing:',35671:'Wait',38125:'Repeat:',36718:'Keyin: ',34500:'Feature',35672:'Once',
 38127:'On reset:',36719:'Keyin: ',35305:'Draft by ranges',35346:'Dimension style list',36656:'Dim styles:',
 34152:'Pick',36283:'Stack offset:',37280:'Extension:',36284:'Ext. offset:',36285:'Ext. extension:',
 38021:'Ext. style:',38019:'Ext. colour:',38020:'Ext. weight:',37127:'Orientation:',37128:'Head:',
 36289:'Term. width:',36290:'Term. height:',36291:'Min. leader:',38022:'Term. colour:',38023:'Term. weight:',
 38024:'Term. style:',37281:'Arrow:',37282:'Stroke:',37283:'Origin:',37284:'Dot:',37285:'Note:',37131:'Text:',
 37212:'Justification:',37132:'Frame:',37133:'Note frame:',37124:'Location:',36381:'Margin:',36382:'V. margin:',
 38017:'Dim font:',36296:'Text height:',36297:'Text width:',38025:'Text colour:',38026:'Text weight:',
 38013:'Dim style:',37293:'Annotation:',36685:'Annotation scale:',35390:'Terminator scale',40660:'',40661:'',
 35670:'Proportional',35024:'Shared cell',38087:'Snippet:',38122:'Command:',42103:'Hatch kind:',35663:'Wait command',
})
for k in range(36670,36685):
  LABEL.setdefault(k, ['Symbol:','Font:','Cell:'][(k-36670)%3])
for k in range(36424,36432):
  LABEL.setdefault(k, 'Word %d:'%(k-36423))
GBOX={40325,40326,40327,40328,40355,42100}; GNRC={40660,40661,40675,40676}; MTXT={40401,40429,40430}
SPIN={38659,38660,38661,38662,38663,38665,38666}
def typ(i):
  if i in (-3,-4): return 'pBtn'
  if i in ICONS: return "iPop"
  if i in (38000,42103): return "oBtn"
  if i in GBOX: return "gBox"
  if i in GNRC: return 'gnrc'
  if i in MTXT: return 'mTxt'
  if i in SPIN: return 'dTxt'
  if 42300<=i<=42310: return 'tbPL'
  if i==36910: return 'lBox'
  if i==55000: return 'iPop'
  if 51000<=i<52000: return 'labl'
  p=i//1000
  return {34:'pBtn',35:'tBtn',36:'dTxt',37:'oBtn',38:'cmbo',39:'iPop'}[p]
# The user data items' choices: the application whose signature the id is, the entry form, the match.
OPTION_LISTS={37213:['User Defined','Geopak','InRoads','Triforma','Utility Network'],
 37316:['Text','Hex bytes','Hex words','Decimal words'],37214:['Equals','Contains','Begins With','Ends With']}
HOOK={'cmbo':41005,'lBox':41004,'tbPL':41082,'dTxt':41096}
def item(i,x,y,w=None,h=12,extra=None):
  t=typ(i); d={'type':t,'id':i}
  if i in LABEL: d['label']=LABEL[i]
  if w is None: w={'tBtn':100,'dTxt':90,'cmbo':90,'oBtn':90,'pBtn':50,'iPop':16,'labl':80,'gnrc':12,'mTxt':200}.get(t,100)
  if t=='iPop': h=16
  if t=='mTxt': h=36
  d['extent']=[x,y,w,h]
  if t not in ('gBox','labl','sepr'): d['hook']=HOOK.get(t,41002)
  if t in ('dTxt','cmbo','oBtn') and i not in ACCESS and t!='cmbo': pass
  if i in ACCESS: d['access']=ACCESS[i]
  if i==38000: d['options']=[{'label':n,'value':v} for v,n in enumerate(['Cell','Linear','Shape','Text','Unknown','Separator','Dimension','Note','Hatch','3D Object','Any Element'])]
  elif i in OPTION_LISTS: d['options']=[{'label':n,'value':v} for v,n in enumerate(OPTION_LISTS[i])]
  elif i==42103: d['options']=[{'label':n,'value':v} for v,n in enumerate(['Hatch','Cross hatch','Area pattern','Linear pattern'])]
  elif t=='oBtn': d['options']=[{'label':'Off','value':0},{'label':'1','value':1},{'label':'2','value':2},{'label':'3','value':3},{'label':'4','value':4}]
  if extra: d.update(extra)
  return d
def grid(ids,x0,y0,cols,cw=176,rh=16):
  # Value items leave room for their label on the left; toggles and buttons take the cell.
  out=[]
  for k,i in enumerate(ids):
    x=x0+(k%cols)*cw; y=y0+(k//cols)*rh
    if typ(i) in ('dTxt','cmbo','oBtn'): out.append(item(i,x+84,y,cw-92))
    else: out.append(item(i,x,y,cw-8))
  return out
r=lambda a,b,s=1: list(range(a,b+1,s))
COMMON=[35013,38007,35010,38008,35012,38010,35011,38009,36410,35122,35123,35124,35125]+r(36262,36265)+r(34060,34063)+\
 [35305,35258,36300,38111,36302,37151,37215,38661,38660,39149,36421,37213,38665,36422,36423,37214,37316,40429,38666,37166]+r(36424,36431)+\
 [38662,35663,38126,35671,38125,36718,34500,35672,38127,36719,38659,35343,37289,36703,34203,36704,34204,36705,39283,34207,35542,35545,37294,38663,36706,34205,36707,34206,34211,39284,36784,35765,34213,36785,34212]
CELL=[36266,39144]+r(36267,36269)+[36412]+r(36700,36702)+[37114,36303,39105,37288,37290,37216,35341,35342,35318,36413]+r(35325,35327)+r(36609,36611)+r(51003,51005)+[40661,37115,37116,35271,51006,34200,34201,39205,40328,35025,37218,37219,37317,35670,35024]
TEXT=[35014,36204,38001,35016,35015,36261,36205,37224,35103,36255,37107,35312,36411,35120,38014,37111,37112,36405,37220,34510,38012,35344,35345,35274,35275,36654,34151,36655,34153,36308,36309,35674,35675,37222,36780,36781,40660,35670]+r(36700,36702)+[37221,34208,38087]
FILL=[38003,35045,38011]
LINEAR=FILL+r(35017,35020)+[35022]
HATCH=FILL+[35652,35654,35750,37315,35661,36710,36711,40675,36712,36713,40676,36714,39144,36715,36303,39105,35650,35651,35660,40355,38123,38122,42103]
DIM=[35346,36656,34152,35344,36654,34151,35345,36655,35274,35275,36308,36309,36283,37280,36284,36285,38021,38019,38020,37127,37128]+r(36289,36291)+r(38022,38024)+r(37281,37285)+[37131,37212,37132,37133,37124,36381,36382,38017,36296,36297,38025,38026,38013,38012,37293,36685]+r(36670,36684)+[35390,35245,35246,35247]+r(35222,35224)+r(35249,35255)+[35302,35303]+r(35234,35236)+[35238,35239,35248,35230,35232,35233,40660,35670]
NOTE=[35014,36204,38001,35016,35015,36261,36205,35120,38014,37111,38012]+[x for x in DIM if x not in (35014,36204,38001,35016,35015,36261,36205,38012)]
OPTIONS=[ (2,'Cell Options',42300,CELL),(3,'Text Options',42304,TEXT),(4,'Linear Options',42301,LINEAR),
 (5,'Shape Options',42303,FILL),(6,'Note Options',42306,NOTE),(7,'3D Object Options',42307,[]),
 (8,'Linear Options',42302,LINEAR),(9,'Options',42305,[]),(10,'Hatch Options',42309,HATCH),
 (11,'Any Element Options',42310,CELL+[x for x in TEXT if x not in CELL]),(48,'Dimension Options',42308,DIM)]
def uniq(l):
  s=set();o=[]
  for x in l:
    if x not in s: s.add(x);o.append(x)
  return o
out=['# Generated by fteDialogsGen.py (with fteItemTable.inc): change the lists there and run it.',
 '# The feature table editor (dialog 1), the option dialogs of the feature types (2 to 11 and 48),',
 '# the text-style components (15) and the set-symbology dialog (55). Items bind to the edit buffer',
 '# "symbologyDialog" and to gSettings.dialog.fte; hooks: 41001 dialogs, 41002 items, 41004 the',
 '# feature list, 41005 the pickers, 41047 the set-symbology dialog, 41082 tab lists, 41096 texts.',
 '# Item ids follow the editor\'s rules (fteDialog.h, fteOptions.h); layouts are free.']
def dlg(id,title,ext,items,hook=41001,extra=None):
  d={'title':title,'extent':ext,'hook':hook,'attributes':0,'items':items}
  if extra: d.update(extra)
  # One item a line, as the other resource sources are written.
  items=d.pop('items')
  head=json.dumps(d)[1:-1]
  body=',\n'.join('    '+json.dumps(x) for x in items)
  return 'dialog %d {\n  %s,\n  "items": [\n%s]\n}' % (id, head, body)
# dialog 1
ent=lambda v,l: {'label':l,'value':v}
menus=[{'id':30510,'label':'File','entries':[ent(32700,'~Save'),ent(32702,'~Export...')]},
 {'id':30511,'label':'Edit','entries':[ent(32674,'Cu~t'),ent(32675,'~Copy'),ent(32676,'~Paste'),ent(32684,'Set ~Symbology...'),ent(32683,'~Compare'),ent(32690,'~Merge'),ent(32691,'~Delete'),ent(32687,'~Undo All Changes'),ent(32678,'~Move'),ent(32677,'~New Group')]},
 {'id':30520,'label':'View','entries':[ent(32714,'~Find Features')]},  # the ZUREZU entry is the init's
 {'id':30532,'label':'Order','entries':[ent(32681,'Move ~Up'),ent(32679,'Move to ~Top'),ent(32682,'Move ~Down'),ent(32680,'Move to ~Bottom')]},
 {'id':30541,'label':'Table','entries':[ent(32711,'~Properties...')]},
 {'id':30547,'label':'Group','entries':[ent(32701,'~Indent'),ent(32703,'~Outdent')]},
 {'id':30554,'label':'Sort','entries':[ent(32685,'~Sort...')]},
 {'id':30570,'label':'Options','entries':[ent(32719,'~Check Cell Levels'),ent(32720,'~Merge Dictionaries on Export')]}]
d1=[{'type':'mBar','id':30401,'extent':[0,0,360,12],'menus':menus}]
x=4
for i in [38810,38811,38813,38831,38832,38833,38821,38820,38852,38834]:
  d1.append(item(i,x,14)); x+=18
d1+= [item(42100,330,14,24,16),item(40327,x,28,120,14),item(55000,x+6,28),item(36434,x+30,28,60),item(38129,x+92,28,15),item(39167,x+110,28),
 {'type':'lBox','id':36910,'extent':[4,46,352,90],'hook':41004,'listAttributes':12,'columns':[{'heading':'Feature','width':200},{'heading':'Description','width':150}]},
 item(40325,4,140,352,100),item(36207,60,152,250),item(36653,60,170,250),item(38814,320,186),item(38000,60,188,120),
 item(36203,250,206,40),item(35013,10,206,60),item(38007,80,206,120),item(35010,10,222,60),item(38008,80,222,120),
 item(35012,200,222,50),item(38010,250,222,100),item(35011,200,238,50),item(38009,250,238,100),
 item(40326,4,256,352,30),item(35107,10,266,60),item(37160,80,266,100,extra={'options':[{'label':'Through group','value':0},{'label':'Hidden','value':1},{'label':'By user','value':2}]}),
 item(35262,190,266,80),item(35108,280,266,70),item(40430,10,290,340),item(34065,10,330,extra={'hook':41034}),item(34066,70,330,extra={'hook':41034}),item(40401,130,330,220,24)]
for dd in d1:
  if dd['id']==40401: dd['extent']=[130,330,220,24]
# The feature list's pop-up menu (a right click, for a user who may edit): pull-down 30533 with
# the Edit menu's entries, enabled alike; the entries with an editor command run it.
POPUP_COMMANDS={32674:0x03100700,32675:0x03100800,32676:0x03100900,32691:0x03100300,32677:0x03100200}
popupEntries=[dict(e) for e in menus[1]['entries']]
for e in popupEntries:
  if e['value'] in POPUP_COMMANDS: e['command']=POPUP_COMMANDS[e['value']]   # the 32-bit form
d1.append({'type':'pMnu','id':31051,'menus':[{'id':30533,'label':'Edit','entries':popupEntries}]})
# The drawing-scale panel (dialog 39) under the editor's items.
d1.append({'type':'cntr','id':55003,'extent':[0,360,360,250],'panel':39})
# The string filter's pop-up (55000) drops its panel (dialog 67, toolsDialog.rsrc) down under itself.
for dd in d1:
  if dd['id']==55000: dd['hook']=41293
d1.append({'type':'cntr','id':55010,'extent':[0,44,180,124],'panel':67,'visible':False})
out.append(dlg(1,'Feature Table Editor',[0,0,360,612],d1))
# The tab pages: symbology, element type and tags; the cell dialogs add the data fields page.
def pages(id):
  p=[{'id':42500,'label':'Symbology'},{'id':42590,'label':'Element'},{'id':42597,'label':'Tags'}]
  if id in (2,11): p.append({'id':42511,'label':'Data fields'})
  return p
for id,title,tab,ids in OPTIONS:
  body=uniq(ids+COMMON)
  items=[{'type':'tbPL','id':tab,'extent':[4,4,512,20],'hook':41082,'pages':pages(id)}]
  items+=grid(body,6,28,3)
  rows=(len(body)+2)//3
  items.append(item(40401,6,32+rows*16,516,36))
  out.append(dlg(id,title,[0,0,530,80+rows*16],items))
out.append(dlg(15,'Components of Text Style',[0,0,260,80],[item(38012,60,6,180),item(40401,6,24,240,40)],hook=41028))
d55=[item(35013,10,10,60),item(38007,80,10,140),item(35010,10,28,60),item(38008,80,28,140),item(35011,10,46,60),item(38009,80,46,140),
 item(35012,10,64,60),item(38010,80,64,140),item(40326,4,84,232,30),item(35107,10,94,60),item(35108,80,94,70),
 item(37160,150,94,80,extra={'options':[{'label':'Through group','value':0},{'label':'Hidden','value':1},{'label':'By user','value':2}]}),
 item(-3,40,122,60,14),item(-4,140,122,60,14)]
for dd in d55:
  pass
out.append(dlg(55,'Set Symbology',[0,0,240,142],d55,hook=41047,extra={'defaultAction':4}))
# The in-place editors of the tag-value and template cells in the toolkit's list boxes: hidden,
# loaded into the list's dialog, named by the cells they edit; their hook moves the values
# between the cell, the item and the settings (fteCellEditors).
T2='gSettings.dialog.fte.tags.'
opts=lambda names: [{'label':n,'value':v} for v,n in enumerate(names)]
editors=[{'type':'dTxt','id':36414,'extent':[0,0,100,12],'hook':41002,'visible':False},
 {'type':'dTxt','id':36708,'extent':[0,0,100,12],'hook':41002,'visible':False},
 {'type':'dTxt','id':36709,'extent':[0,0,100,12],'hook':41002,'visible':False},
 {'type':'oBtn','id':37295,'extent':[0,0,100,12],'hook':41002,'visible':False,'options':opts(['Character','Integer','Real'])},
 {'type':'oBtn','id':37296,'extent':[0,0,100,12],'hook':41002,'visible':False,'options':opts(['Off','On',"Don't Check"])},
 {'type':'oBtn','id':37297,'extent':[0,0,100,12],'hook':41002,'visible':False,'options':opts(['Off','On',"Don't Check"])}]
out.append('items 59810 [\n'+',\n'.join('  '+json.dumps(x) for x in editors)+']')
# Commands are written in hexadecimal, as the resource sources write them.
text=re.sub(r'"command": (\d+)', lambda m: '"command": 0x%08x' % int(m.group(1)), '\n'.join(out)+'\n')
open(HERE+'/fteDialogs.rsrc','w').write(text)
PICK={38007:1,38008:2,38014:2,38019:2,38022:2,38025:2,38123:2,38011:16,38010:8,38021:8,38024:8,38009:4,38020:4,38023:4,38026:4,38012:32,38001:64,38017:64,38013:128}
allids={}
for m in re.finditer(r'"type": "(\w+)",\s*"id": (-?\d+)', open(HERE+'/fteDialogs.rsrc').read()):
  t,i=m.group(1),int(m.group(2))
  if t in ('mBar', 'cntr'): continue   # the bar's menus and the embedded panel are served elsewhere
  allids[i]=t
# Items of other tools' dialogs that the items hook serves: the choose-cell preset lock.
allids[40667]='gnrc'
CT={'dTxt':'RTYPE_Text','mTxt':'RTYPE_MultilineText','tBtn':'RTYPE_ToggleButton','pBtn':'RTYPE_PushButton','oBtn':'RTYPE_OptionButton','cmbo':'RTYPE_ComboBox','lBox':'RTYPE_ListBox','tbPL':'RTYPE_TabPageList','labl':'RTYPE_Label','gnrc':'RTYPE_Generic','iPop':'RTYPE_IconPopup','gBox':'RTYPE_GroupBox','pMnu':'RTYPE_PopupMenu'}
lines=['// Generated by fteDialogsGen.py with fteDialogs.rsrc: every item of the editor\'s dialogs, its',
 '// item type and its picker kind (0: not a picker). ITEM(id, type, pickerKind).']
for i in sorted(allids):
  lines.append('ITEM(%d, %s, %d)'%(i,CT[allids[i]],PICK.get(i,0)))
open(HERE+'/fteItemTable.inc','w').write('\n'.join(lines)+'\n')
