#!/usr/bin/env python3
"""Writes the introduction's vector animations ("hello", "drag", "click", "tray") into
resources/animations/. They use what the animation player draws reliably: shape layers with
keyed position and scale, paths, ellipses, fills and strokes (no trim paths, no keyed
opacity), and each one's first frame already shows it."""
import json
import os

def static(v): return {"a":0,"k":v}
def keyframes(frames):
    # frames: list of (t, value list); eased in/out
    k=[]
    for i,(t,v) in enumerate(frames):
        kf={"t":t,"s":v}
        if i+1<len(frames):
            kf["e"]=frames[i+1][1]
            # Two easing components for multi-dimensional values, as the player reads them.
            n=2 if len(v)>1 else 1
            kf["i"]={"x":[0.4]*n,"y":[1]*n}
            kf["o"]={"x":[0.6]*n,"y":[0]*n}
        k.append(kf)
    return {"a":1,"k":k}

def tr(p=(0,0),a=(0,0),s=(100,100),r=0,o=100):
    return {"ty":"tr","p":static(list(p)),"a":static(list(a)),"s":static(list(s)),"r":static(r),"o":static(o),"sk":static(0),"sa":static(0),"nm":"Transform"}

def path(points, closed=False, smooth=False):
    v=[list(p) for p in points]
    n=len(v)
    ins=[[0,0]]*n; outs=[[0,0]]*n
    if smooth and n>2:
        ins=[];outs=[]
        for i in range(n):
            p0=v[max(i-1,0)]; p2=v[min(i+1,n-1)]
            tx=(p2[0]-p0[0])/6; ty=(p2[1]-p0[1])/6
            if (i==0 or i==n-1) and not closed: tx=ty=0
            ins.append([-tx,-ty]); outs.append([tx,ty])
    return {"ty":"sh","ks":static({"i":ins,"o":outs,"v":v,"c":closed}),"nm":"Path"}

def stroke(c,w,o=100):
    return {"ty":"st","c":static(c),"o":static(o),"w":static(w),"lc":2,"lj":2,"ml":4,"nm":"Stroke"}
def fill(c,o=100):
    return {"ty":"fl","c":static(c),"o":static(o),"r":1,"nm":"Fill"}
def ellipse(size,p=(0,0)):
    return {"ty":"el","p":static(list(p)),"s":static(list(size)),"nm":"Ellipse"}
def rect(size,p=(0,0),r=0):
    return {"ty":"rc","p":static(list(p)),"s":static(list(size)),"r":static(r),"nm":"Rect"}
def group(items,name="g"):
    return {"ty":"gr","nm":name,"it":items}

def layer(ind,name,shapes,ks,op):
    return {"ddd":0,"ind":ind,"ty":4,"nm":name,"sr":1,"ks":ks,"ao":0,"shapes":shapes,"ip":0,"op":op,"st":0,"bm":0}

def ks(p=static([0,0,0]),r=static(0),s=static([100,100,100]),o=static(100),a=static([0,0,0])):
    return {"o":o,"r":r,"p":p,"a":a,"s":s}

def anim(name,w,h,op,layers):
    return {"v":"5.5.2","fr":30,"ip":0,"op":op,"w":w,"h":h,"nm":name,"ddd":0,"assets":[],"layers":layers}

WHITE=[0.925,0.925,0.941,1]

# hello: a handwritten "hello" drawn in over the first half, held over the second.
def hello():
    pts=[]
    # h
    pts += [(20,44),(30,30),(38,12),(36,6),(30,10),(26,30),(22,50),(26,40),(34,32),(40,34),(40,44),(44,50),(50,46)]
    # e
    pts += [(58,40),(66,36),(68,30),(62,28),(56,34),(56,44),(62,50),(72,46)]
    # l
    pts += [(80,36),(88,20),(88,10),(82,12),(78,30),(78,44),(84,50),(92,46)]
    # l
    pts += [(100,36),(108,20),(108,10),(102,12),(98,30),(98,44),(104,50),(112,46)]
    # o
    pts += [(122,36),(126,30),(134,30),(138,38),(134,48),(126,50),(120,44),(122,36),(130,34),(142,36)]
    pts=[(x+70,y) for x,y in pts]
    shp=group([path(pts,False,True),stroke(WHITE,4),
               tr()],"hello")
    grow=ks(p=static([150,30,0]),a=static([150,30,0]),
            s=keyframes([(0,[70,70,100]),(18,[108,108,100]),(27,[100,100,100]),(60,[100,100,100])]))
    return anim("hello",300,60,60,[layer(1,"hello",[shp],grow,60)])

# drag: two fingertips sliding to the right, then lifting.
def drag():
    tips=group([ellipse([9,9],(-5,0)),ellipse([9,9],(6,-2)),fill(WHITE),tr()],"fingers")
    trail=group([path([(0,0),(24,0)]),stroke(WHITE,3,35),tr()],"trail")
    L1=layer(1,"fingers",[tips],ks(p=keyframes([(0,[12,24,0]),(30,[36,24,0]),(45,[36,24,0])]),
             s=keyframes([(0,[100,100,100]),(36,[100,100,100]),(44,[1,1,100]),(59,[1,1,100])])),60)
    L2=layer(2,"trail",[trail],ks(p=static([12,32,0]),s=keyframes([(0,[10,100,100]),(30,[100,100,100]),(36,[100,100,100]),(44,[1,100,100]),(59,[10,100,100])])),60)
    return anim("drag",48,48,60,[L1,L2])

# click: a pointer that presses, with a ring spreading from the press.
def click():
    arrow=group([path([(0,0),(0,18),(5,14),(8,21),(11,20),(8,13),(14,13)],True),fill(WHITE),tr()],"pointer")
    ring=group([ellipse([16,16]),stroke(WHITE,2),tr()],"ring")
    L1=layer(1,"pointer",[arrow],ks(p=static([22,20,0]),s=keyframes([(0,[100,100,100]),(12,[100,100,100]),(16,[85,85,100]),(22,[100,100,100])])),60)
    L2=layer(2,"ring",[ring],ks(p=static([22,20,0]),s=keyframes([(0,[1,1,100]),(14,[1,1,100]),(16,[30,30,100]),(34,[160,160,100]),(38,[1,1,100])])),60)
    return anim("click",48,48,60,[L1,L2])

# tray: a file dropping into an open tray.
def tray():
    file=group([path([(-6,-8),(3,-8),(7,-4),(7,8),(-6,8)],True),fill(WHITE),tr()],"file")
    box=group([path([(-16,0),(-12,10),(12,10),(16,0)]),stroke(WHITE,3),tr()],"tray")
    L1=layer(1,"file",[file],ks(p=keyframes([(0,[24,4,0]),(24,[24,28,0]),(40,[24,28,0])]),
             s=keyframes([(0,[100,100,100]),(28,[100,100,100]),(40,[1,1,100]),(59,[1,1,100])])),60)
    L2=layer(2,"tray",[box],ks(p=static([24,34,0])),60)
    return anim("tray",48,48,60,[L1,L2])

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "animations")
for name,fn in [("hello",hello),("drag",drag),("click",click),("tray",tray)]:
    with open(os.path.join(OUT, f"{name}.json"),"w") as f:
        json.dump(fn(),f,separators=(",",":"))
